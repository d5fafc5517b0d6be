#!/usr/bin/env bash
# Return on a file whose drive stopped answering, with the real program: the row shows at once
# that its start is under way (it does not wait for the drive), a second Return starts nothing
# more, and the file opens once the drive answers again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display dead-drive-open-busy
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

record_opens

# Look-ups below the drive's top block while the file "dead" exists.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
end_drive() { rm -f "$dead"; fusermount3 -u -z "$drive" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
start_blocking_drive "$drive" "$dead" below bericht.txt notiz.txt
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$drive" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
# The pixels of the row of bericht.txt in the menu window.
row_picture() {
  local bx by bw bh wx wy
  read -r bx by bw bh <<<"$(box "list item" bericht.txt)"
  read -r wx wy _ <<<"$(window_box "$win")"
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/png_region.py" "$work/menu.png" $((bx - wx)) $((by - wy)) "$bw" "$bh"
}
row_changed() { local now; now=$(row_picture) && [ "$(md5sum <<<"$now")" != "$before" ]; }

select_row bericht.txt
picture=$(row_picture) && [ -n "$picture" ] || fail "the row of bericht.txt could not be pictured"
before=$(md5sum <<<"$picture")
touch "$dead"
press Return
wait_seconds=5 wait_until row_changed || fail "the row showed no sign of its start while the drive was silent"
press Return

rm -f "$dead"
wait_until prints ls "$records" || fail "bericht.txt did not open once the drive answered"
wait_seconds=3 wait_until eval '[ "$(ls "$records" | wc -l)" -gt 1 ]' \
  && fail "bericht.txt was handed to its application twice: $(cat "$records"/*)"
grep -qxF "$drive/bericht.txt" "$records"/* || fail "another file opened: $(cat "$records"/*)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
