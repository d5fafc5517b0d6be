#!/usr/bin/env bash
# XDG_RUNTIME_DIR and XDG_STATE_HOME set to relative paths, which the base directory rules
# say to ignore, with the real program started from one folder and again from another: the
# second start hands its request over instead of running a second program beside the first,
# no start leaves its instance or log files in the folder it was started from, and the log
# lies in the home folder's state folder, where the settings window and a report look for it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display relative-xdg-folders
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m" "$work/first" "$work/second"
printf 'x\n' >"$m/Anna"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
export XDG_RUNTIME_DIR=runtime XDG_STATE_HOME=state
log="$HOME/.local/state/Korvelin/Korvelin.log"
handed='^Korvelin läuft bereits – Anfrage weitergegeben\.$'

cd "$work/first" || exit 1
start_program
first=$pid
wait_until thread_runs "$first" single-serve || { fail "the program does not serve"; report; }
cd "$work/second" || exit 1
second_start
grep -Eq "$handed" "$work/stderr.run" || fail "the start from another folder ran beside the first: $(cat "$work/stderr.run")"
wait_menu shown || report
# (The toolkit makes the runtime folder it is told of, an empty one; nothing of ours is in it.)
for folder in first second; do
  left=$(find "$work/$folder" -name 'Korvelin*')
  [ -z "$left" ] || fail "the start from $folder left $left there"
done
kill -TERM "$first"
wait_for_end
grep -Eq "$all_stages" "$log" && grep -qx 'Beendet: Signal SIGTERM' "$log" || fail "the run is not logged in $log"
report
