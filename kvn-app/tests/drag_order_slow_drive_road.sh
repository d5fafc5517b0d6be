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
mkdir -p "$m"
start_blocking_drive "$m" "$dead" written Anna Bert Carl Dora
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\norder_in_menu_folder = true\n' \
  "$m" >"$config"

start_with_menu
wait_until rows_are 'Anna|Bert|Carl|Dora|' || { fail "the level shows $(rows)"; report; }
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
touch "$dead.create"
drag_row_in_front 4 1
wait_until test -e "$dead.create.waits" || fail "the dragged order is not being written on the drive"
wait_until rows_are 'Dora|Anna|Bert|Carl|' || fail "while its order is written the level shows $(rows)"
rm -f "$dead.create"
wait_for_log '^Reihenfolge nicht gespeichert: '  # the drive takes no renamed files
wait_until rows_are 'Dora|Anna|Bert|Carl|' || fail "once the drive answered the level shows $(rows)"

kill -TERM "$pid"
wait_for_end
report
