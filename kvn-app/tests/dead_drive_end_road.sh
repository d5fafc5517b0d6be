#!/usr/bin/env bash
# The program killed while a drive in its menu does not answer, then started again, with the real
# program: the old program's threads stuck on the drive cannot end before it answers, and they
# keep its socket open, yet the new start runs and shows the menu instead of giving up on the
# old one that no longer serves.
set -u
# The dead drive is mounted where only this test sees it (as in dead_mount_road.sh).
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display dead-drive-end
window_manager --config-file /dev/null
own_session_bus

# Every call on the drive blocks while the file "dead" exists (two minutes at most).
m="$work/menu"
drive="$m/Netz"
dead="$work/dead"
mkdir -p "$drive"
printf 'x\n' >"$m/Brief.txt"
touch "$dead"
start_blocking_drive "$drive" "$dead" all Bericht.txt
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_program
wait_for_log "$all_stages" || report
wait_for_log "^Laufwerk antwortet nicht: $drive" || report
first=$pid
kill -KILL "$first"
# Its main thread ends; the process stays until the drive lets its other threads go.
wait_until main_thread_ended "$first" || { fail "the program did not end on SIGKILL: state $(process_state "$first")"; report; }

start_program
second=$pid
wait_for_count "$all_stages" 2 ||
  fail "the start after the end does not run: $(grep -e 'Laufende Instanz' -e 'Einzelinstanz' "$log" | tail -n 2)"
second_start
wait_menu shown "by the start after the end" || report
kill -0 "$second" 2>/dev/null || fail "the start after the end ended"

kill -TERM "$second"
wait_until main_thread_ended "$second" || fail "the start after the end did not end on SIGTERM"
report
