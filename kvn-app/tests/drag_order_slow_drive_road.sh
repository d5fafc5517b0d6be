#!/usr/bin/env bash
# A row dragged to the top of a menu folder that keeps its order file on a drive slow to make
# files: the level shows the row at its new place at once, instead of putting it back until
# the drive has taken the order file, and keeps it there once the drive has answered.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_fuse
need_pyatspi
need_python_xlib
own_display drag-order-slow-drive
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
dead="$work/dead"

start_order_drive_menu "$m" written
drag_last_to_top_while_order_waits
wait_until rows_are 'Dora|Anna|Bert|Carl|' || fail "while its order is written the level shows $(rows)"
rm -f "$dead.create"
wait_for_log '^Reihenfolge nicht gespeichert: '  # the drive takes no renamed files
wait_until rows_are 'Dora|Anna|Bert|Carl|' || fail "once the drive answered the level shows $(rows)"

kill -TERM "$pid"
wait_for_end
report
