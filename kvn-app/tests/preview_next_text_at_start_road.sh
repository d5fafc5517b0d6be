#!/usr/bin/env bash
# The next text previewed starts at its top left, with the real program: a long file of code
# scrolled down and sideways, then the next one of as many lines, then back; and the same for
# two Markdown notes. Each shows from its first line and its line starts, not where the one
# before was left. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
need_pyatspi
own_display preview-next-text-at-start
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# As many lines each, the first one long enough to scroll sideways.
for file in a-eins.py:Zeile b-zwei.py:Reihe; do
  { printf '# %0600d\n' 0; seq -f "${file#*:} %g" 2 300; } >"$m/${file%:*}"
done
seq -f '- Punkt %g' 1 300 >"$m/c-drei.md"
seq -f '- Posten %g' 1 300 >"$m/d-vier.md"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
# Whether the preview's line N of lines "WORD N" shows with its start inside the window.
starts_inside() {
  local x wx
  read -r x _ <<<"$(box label "$1 $2")" || return 1
  read -r wx _ <<<"$(window_box "$preview")"
  [ -n "$x" ] && [ "$x" -ge "$wx" ]
}
# With NAME previewed: scrolls it down and sideways; then the row after it, and back: each
# shows from its first line WORD FIRST, its start inside the window.
walk() {  # name, word, next name, its word, first line number, "sideways" for code
  local name="$1" word="$2" next="$3" next_word="$4" first="$5" sideways="${6:-}" to from="$1"
  wait_until previewing "$name" || { fail "the preview did not follow to $name"; return; }
  preview=$(xdotool search --onlyvisible --name "^Vorschau: $name\$" | head -n1)
  wait_until shows_from "$word" "$first" || { fail "$name was not shown from its first line"; return; }
  if [ -n "$sideways" ]; then
    xdotool mousemove --window "$preview" 200 300
    for _ in $(seq 1 40); do xdotool click 7; done
    wait_until eval '! starts_inside "$word" 3' || fail "the wheel did not scroll $name sideways"
  fi
  press Next Next
  scrolled() { local t; t=$(first_shown "$word") && [ "$t" -gt "$first" ]; }
  wait_until scrolled || fail "two pages down did not scroll $name"
  for to in "$next:$next_word" "$name:$word"; do
    if [ "${to%:*}" = "$next" ]; then press Down; else press Up; fi
    wait_until previewing "${to%:*}" || { fail "the preview did not follow to ${to%:*}"; continue; }
    preview=$(xdotool search --onlyvisible --name "^Vorschau: ${to%:*}\$" | head -n1)
    wait_until prints first_shown "${to#*:}" || { fail "${to%:*} shows none of its lines"; continue; }
    holds_for 1 shows_from "${to#*:}" "$first" ||
      fail "${to%:*} after $from is shown from line $(first_shown "${to#*:}"), not from its first"
    wait_until starts_inside "${to#*:}" "$first" ||
      fail "${to%:*} after $from is shown scrolled sideways: its line ${to#*:} $first starts at $(box label "${to#*:} $first") left of the window at $(window_box "$preview")"
    from="${to%:*}"
  done
}

press Home space
walk a-eins.py Zeile b-zwei.py Reihe 2 sideways
press Down Down
walk c-drei.md Punkt d-vier.md Posten 1

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
