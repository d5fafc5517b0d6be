#!/usr/bin/env bash
# The preview follows the selection when the keyboard leaves a sub-level, with the real program:
# Left out of a folder or an archive, and Tab to another level, select a row of the level
# the keys come to, and the preview shows that row's entry, not the member it showed before.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-follows-level-change
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Fach"
printf 'Inhalt von eins\n' >"$m/Fach/eins.txt"
printf 'Inhalt von zwei\n' >"$m/Fach/zwei.txt"
/usr/bin/python3 - "$m/Paket.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("innen.txt", "Inhalt von innen\n")
    z.writestr("zweit.txt", "Inhalt von zweit\n")
PY
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
shown_title() { xdotool search --onlyvisible --name '^Vorschau: ' getwindowname %@ 2>/dev/null; }

# Rows: Fach, Paket.zip; each holds two files.
for case in "Fach zwei.txt" "Paket.zip zweit.txt"; do
  read -r entry member <<<"$case"
  for back in Left Tab; do
    select_row "$entry" || continue
    press space
    wait_until previewing "$entry" || { fail "no preview of $entry"; continue; }
    press Right Down
    wait_until previewing "$member" || { fail "Right, Down in $entry did not preview $member: $(shown_title)"; press Escape; continue; }
    press "$back"
    wait_until row_selected "$entry" || fail "$back out of $entry did not select $entry"
    wait_until previewing "$entry" || fail "$back out of $entry selected $entry, the preview still shows: $(shown_title)"
    press Escape
    wait_until prints_nothing shown_title || fail "Escape did not close the preview"
    [ "$back" = Tab ] && press Left
  done
done

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
