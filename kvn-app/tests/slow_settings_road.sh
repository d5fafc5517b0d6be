#!/usr/bin/env bash
# A second start asks for the settings window while the running program, past its first ten
# seconds, is on a slow machine: its first settings window takes well over the 3 s a second
# start waits for its answer. The second start hears that its request was taken and ends
# well, and the window shows afterwards. The slow machine is the program held stopped 98 % of
# the time, a signal pair every 100 ms.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display slow-settings
window_manager --config-file /dev/null
own_session_bus

sample_desktop Projekte
printf 'language = "de"\n' >"$config"
start_program
main=$pid
wait_for_log "$all_stages" || report
# A holder whose pid file is ten seconds old and which does not answer is taken for busy.
pid_file="$XDG_RUNTIME_DIR/Korvelin/instanz.pid"
old_enough() { [ -f "$pid_file" ] && [ $(($(date +%s) - $(stat -c %Y "$pid_file"))) -ge 11 ]; }
wait_until old_enough || fail "the pid file is not there or not ten seconds old"

/usr/bin/python3 - "$main" <<'PY' &
import os, signal, sys, time
pid = int(sys.argv[1])
def end(*_):
    os.kill(pid, signal.SIGCONT)
    sys.exit(0)
signal.signal(signal.SIGTERM, end)
while True:
    os.kill(pid, signal.SIGCONT)
    time.sleep(0.002)
    os.kill(pid, signal.SIGSTOP)
    time.sleep(0.098)
PY
throttle=$!
started_pids+=("$throttle")
asked=$SECONDS
"$exe" --settings 2>"$work/stderr.second"
status=$?
answered=$((SECONDS - asked))
settings_windows() { xdotool search --onlyvisible --pid "$main" --name '^Einstellungen$' 2>/dev/null; }
# The window still comes with the program slowed: the request ran after its answer.
wait_until prints settings_windows || fail "the settings window did not show while the program was slowed"
shown=$((SECONDS - asked))
kill -TERM "$throttle"
wait "$throttle"
kill -CONT "$main"
echo "second start ended after ${answered} s with $status; the window showed after ${shown} s"
[ "$status" -eq 0 ] || fail "the second start ended with $status"
grep -q 'Anfrage weitergegeben' "$work/stderr.second" || fail "the second start did not hand its request over"
! grep -Eq 'nicht rechtzeitig|antwortet nicht' "$work/stderr.second" || fail "the second start took the program for busy"
[ "$shown" -gt 3 ] || echo "the window came within 3 s: this machine was too fast to slow the window past the second start's wait"
kill -0 "$main" || fail "the program ended"
report
