#!/usr/bin/env bash
# Started again while the program it replaces still ends (its end waits for an order's write
# to a drive that stopped answering): the new start does not hand its request to the ending
# program, which would never run it, but waits and then runs as the instance itself.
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
own_display start-while-ending
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The menu folder is the drive: its look-ups below its top block while the file "dead" exists.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" below Anna Bert Carl Dora
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\norder_in_menu_folder = true\n' \
  "$drive" >"$config"
pid_file="$XDG_RUNTIME_DIR/Korvelin/instanz.pid"
holds_instance() { [ "$(awk '{print $1}' "$pid_file" 2>/dev/null)" = "$1" ]; }

start_with_menu
first=$pid
wait_until rows_are 'Anna|Bert|Carl|Dora|' || { fail "the level shows $(rows)"; report; }
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
touch "$dead"
drag_row_in_front 4 1
wait_until thread_runs "$first" order-write || fail "no order is being written"
kill -TERM "$first"
wait_for_log '^Beendet: Signal SIGTERM$'
start_program
again=$pid
wait_until main_thread_ended "$first" || fail "the program did not end"
rm -f "$dead"
wait_until holds_instance "$again" ||
  { fail "the start during the end does not run as the instance: $(cat "$work/stderr.run")"; report; }
kill -0 "$again" 2>/dev/null || { fail "the start during the end ended: $(cat "$work/stderr.run")"; report; }
wait_for_count "$all_stages" 2
second_start
wait_menu shown || report
pid=$first; wait_for_end
pid=$again
kill -TERM "$again"
wait_for_end
report
