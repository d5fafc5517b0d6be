#!/usr/bin/env bash
# A Markdown note with long paragraphs full of links and bold words, with the real program: its
# preview shows them styled while the program keeps answering, the UI thread never held for
# seconds by putting a paragraph's styled text in (the toolkit laid the paragraph out again
# after each piece). Asked as a screen reader asks.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-markdown-long-paragraph
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
/usr/bin/python3 -c 'import sys; open(sys.argv[1], "w").write(("Wort **fett** [Link](x) " * 500 + "\n\n") * 4)' \
  "$m/a-lang.md"
printf 'kurz\n' >"$m/b-kurz.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
press Home
/usr/bin/python3 "$tests/atspi_answer_gap.py" Korvelin 6 "$work/asking" >"$work/gap" &
asking=$!
wait_until test -e "$work/asking" || fail "the screen reader's questions did not start"
press space
wait_until previewing a-lang.md || fail "Space opened no preview of a-lang.md"
wait_until prints box label 'Wort fett Link Wort' || fail "the paragraphs do not show styled: $(read_out | grep -F Wort | cut -c1-80)"
wait "$asking"
gap=$(cat "$work/gap")
[ -n "$gap" ] && [ "$gap" -lt 2000 ] ||
  fail "while the preview put the note's paragraphs in, the program did not answer for ${gap:-?} ms"
press Down
wait_until previewing b-kurz.txt || fail "the preview did not follow to b-kurz.txt"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
