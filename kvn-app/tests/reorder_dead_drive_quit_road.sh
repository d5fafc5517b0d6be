#!/usr/bin/env bash
# A row dragged to a new place in a menu folder on a drive that stops answering just then, and
# the program told to end: the end waits a while for the order's write, then logs that it is
# not saved and ends all the same.
set -u
# The dead drive is mounted where only this test sees it (as in dead_mount_road.sh).
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_fuse
own_display reorder-dead-drive-quit
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The menu folder is the drive: its look-ups below its top block while the file "dead" exists.
drive="$work/drive"
dead="$work/dead"
start_order_drive_menu "$drive" below
touch "$dead"
drag_row_in_front 4 1
wait_until thread_runs "$pid" order-write || fail "no order is being written"
kill -TERM "$pid"
# The thread stuck on the drive keeps the process until the drive answers; its main thread ends.
wait_until main_thread_ended "$pid" || fail "the program did not end"
wait_for_log "^Reihenfolge nicht gespeichert: Beenden wartet nicht länger auf $drive\$"
rm -f "$dead"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
report
