#!/usr/bin/env bash
# A folder inside a ZIP archive open as a level, with the real program, while the archive is
# packed anew from outside and put in place by a rename, as packers and downloads do: the
# level lists the folder's new members, as it does when the archive is rewritten in place.
# Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display archive-repacked-folder
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
archive() {  # an archive of the named members, written beside the menu folder and renamed in
  /usr/bin/python3 - "$work/neu.zip" "$@" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name in sys.argv[2:]:
        z.writestr(name, name)
PY
  mv "$work/neu.zip" "$m/Archiv.zip"
}
archive ordner/eins.txt oben.txt
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }

select_row Archiv.zip
press Right
wait_until row_selected ordner || fail "Right did not open the archive on ordner"
press Right
wait_until row_selected eins.txt || fail "Right did not open ordner on eins.txt"
wait_until rows_are 'Archiv.zip|ordner|oben.txt|eins.txt|' || fail "the levels show $(rows)"

archive ordner/eins.txt ordner/zwei.txt ordner/tiefer/drei.txt oben.txt
wait_seconds=20 wait_until rows_are 'Archiv.zip|ordner|oben.txt|tiefer|eins.txt|zwei.txt|' ||
  fail "the archive packed anew and renamed in leaves its folder's level with $(rows)"

# The same folder's level after a second packing, the menu's own level changed too.
archive ordner/zwei.txt neu.txt
wait_seconds=20 wait_until rows_are 'Archiv.zip|ordner|neu.txt|zwei.txt|' ||
  fail "the archive packed anew a second time leaves the levels with $(rows)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
