#!/usr/bin/env bash
# The preview follows the selection into a sub-level entered with the arrow key, with the real
# program: Right on a previewed folder or archive selects the first row of its level, and the
# preview shows that row's entry, not the folder it came from.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-key-into-level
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
PY
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }

# Rows: Fach, Paket.zip.
for case in "Fach eins.txt Inhalt-von-eins" "Paket.zip innen.txt Inhalt-von-innen"; do
  read -r entry first text <<<"$case"
  text=${text//-/ }
  select_row "$entry" || continue
  press space
  wait_until previewing "$entry" || fail "no preview of $entry"
  press Right
  wait_until row_selected "$first" || { fail "Right on $entry did not select $first"; continue; }
  wait_until previewing "$first" || fail "Right on $entry selected $first, the preview still shows: $(xdotool search --onlyvisible --name '^Vorschau: ' getwindowname %@ 2>/dev/null)"
  wait_until reads "$text" || fail "the preview of $first does not show its text"
  press space Left
  wait_until prints_nothing xdotool search --onlyvisible --name '^Vorschau: ' || fail "Space did not close the preview of $first"
done

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
