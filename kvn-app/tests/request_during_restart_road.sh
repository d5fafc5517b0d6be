#!/usr/bin/env bash
# A restart asked for by one start and, at the same moment, the settings window by another,
# both reaching the real program before its UI thread runs either: the restart goes first and
# ends the program's event loop, and the settings request, told that the ending program does
# not run it, goes to the restarted program, which opens the settings window. The ending
# program answered it as taken, and the window never opened.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display request-during-restart
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Anna"
printf 'root = "%s"\nlanguage = "de"\n' "$m" >"$config"
handed='^Korvelin läuft bereits – Anfrage weitergegeben\.$'
request_threads() { grep -lx single-request /proc/"$first"/task/*/comm 2>/dev/null | wc -l; }
has_request_threads() { [ "$(request_threads)" -ge "$1" ]; }

start_program
first=$pid
wait_for_log "$all_stages" || report
wait_until thread_runs "$first" single-serve || { fail "the program does not serve"; report; }

# The UI thread held until both requests wait for it, so that it meets them in one pass.
/usr/bin/python3 "$tests/ui_thread_hold.py" "$first" single-request 2 "$work/held" 2>"$work/hold.log" &
holder=$!
started_pids+=("$holder")
held_or_refused() { [ -e "$work/held" ] || ! kill -0 "$holder" 2>/dev/null; }
wait_until held_or_refused
if [ ! -e "$work/held" ]; then
  status=0
  wait "$holder" || status=$?
  [ "$status" -eq 77 ] && { echo "a process may not be traced here: $(cat "$work/hold.log")" >&2; exit 77; }
  fail "the UI thread was not held: $(cat "$work/hold.log")"
  report
fi
"$exe" --task restart 2>"$work/stderr.restart" &
restarting=$!
started_pids+=("$restarting")
wait_until has_request_threads 1 || fail "the restart's request did not arrive"
"$exe" --settings 2>"$work/stderr.settings" &
asking=$!
started_pids+=("$asking")
wait "$holder" || fail "the UI thread was not let go: $(cat "$work/hold.log")"

for start in restarting asking; do
  pid=${!start}
  wait_for_end
  [ "$status" -eq 0 ] || fail "the $start start ended with $status"
done
grep -Eq "$handed" "$work/stderr.restart" || fail "the restart was not handed over: $(cat "$work/stderr.restart")"
wait_for_restarted "$first"
[ "$(grep -cx 'Beendet: Neustart' "$log")" -eq 1 ] || fail "no single restart line"
for _ in $(seq 1 300); do
  sw=$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null | head -n1)
  [ -n "$sw" ] && break
  sleep 0.1
done
[ -n "$sw" ] || fail "the settings window asked for during the restart never opened: $(cat "$work/stderr.settings")"
[ -z "$sw" ] || [ "$(xdotool getwindowpid "$sw")" = "$restarted" ] || fail "the settings window is not the restarted program's"
kill -TERM "$restarted"
pid=$restarted
for _ in $(seq 1 600); do processes_gone "$restarted" && break; sleep 0.1; done
report
