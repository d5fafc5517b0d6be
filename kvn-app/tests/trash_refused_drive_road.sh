#!/usr/bin/env bash
# A file on a drive where no trash folder can be made (a read-only stick), with the real
# program: Delete twice leaves it where it is, the menu tells it could not go to the trash,
# and the log line names the folder that could not be made, as the other trash failures do.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
own_mount_table "$0" "$@"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display trash-refused-drive
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

stick="$work/stick"
own_drive "$stick"
printf 'a\n' >"$stick/Akte.txt"
mount -o remount,ro "$stick" || { echo "the drive cannot be made read-only" >&2; exit 77; }
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$stick" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
refused() { read_out | grep -qF '„Akte.txt“ konnte nicht in den Papierkorb'; }

press Down
wait_until row_selected Akte.txt || { fail "Down did not select Akte.txt: $(row_states Akte.txt)"; report; }
press Delete Delete
wait_until refused || fail "Delete twice on the read-only drive told nothing: $(read_out | tr '\t\n' ' |' | cut -c1-300)"
[ -f "$stick/Akte.txt" ] || fail "Akte.txt left the read-only drive"
line=$(grep -F 'Papierkorb: ' "$log" | head -n1)
case "$line" in
  *"Papierkorb: $stick/.Trash-$(id -u): "*) ;;
  *) fail "the trash failure's log line names no folder: '${line#*] }'" ;;
esac

kill -TERM "$pid"
wait_for_end
report
