#!/usr/bin/env bash
# A file whose name holds a line break or a tab, previewed with the real program: the preview's
# header and its window's title show the whole name on one line, as the menu's row does, and
# not only what stands before the line break. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-name-line
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'eins\n' >"$m/$(printf 'Erste\nZeile.txt')"
printf 'zwei\n' >"$m/$(printf 'Mit\tTab.txt')"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
# The label of that exact name, its control characters written out (\x0a for a line break).
header_reads() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped 2>/dev/null | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }

for shown in "Erste Zeile.txt" "Mit Tab.txt"; do
  select_row "$shown"
  press space
  wait_until previewing "$shown" ||
    fail "the preview's window of the row $shown is titled '$(xdotool getwindowname "$(xdotool search --onlyvisible --name '^Vorschau: ' | head -n1)" 2>/dev/null)'"
  wait_until header_reads "$shown" ||
    fail "the preview's header of the row $shown reads: $(/usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped | grep -F -e Erste -e Tab | tr '\n' '|')"
  press space
  wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Vorschau: " 2>/dev/null)" ]' || fail "Space did not close the preview"
done

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
