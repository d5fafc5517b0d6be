#!/usr/bin/env bash
# A row dragged to a new place, and the program told to end while the new order is still
# being written: the end waits for the write, and after a restart the order holds. The write
# is held back by the order file's lock, which another computer sharing the menu folder holds
# (a second the program waits for it before it writes without it).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display reorder-quit
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna Bert Carl Dora; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\norder_in_menu_folder = true\n' \
  "$m" >"$config"

start_with_menu
wait_until rows_are 'Anna|Bert|Carl|Dora|' || { fail "the level shows $(rows)"; report; }
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
# A holder this computer cannot check: its lock counts as taken.
printf 'pid=1\nmachine=anderer-rechner\n' >"$m/.kvn-reihenfolge.toml.lock"
drag_row_in_front 4 1
wait_until thread_runs "$pid" order-write || fail "no order is being written"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"

start_with_menu
wait_until rows_are 'Dora|Anna|Bert|Carl|' || fail "after a restart the level shows $(rows)"
grep -q 'Reihenfolge' "$log" && fail "an order line was logged: $(grep 'Reihenfolge' "$log")"

kill -TERM "$pid"
wait_for_end
report
