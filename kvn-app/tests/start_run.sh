#!/usr/bin/env bash
# The real program under the test display: it reaches its event loop with the banner, the
# start line and the running marker, and every way out writes its end line: SIGTERM, a quit
# request, and a start after a run that crashed.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_display

printf 'send_error_reports = true\n' >"$config"

# SIGTERM.
start_program
wait_for_log "$all_stages"
head -n 1 "$log" | grep -Eq '^--- Korvelin 3\.2\.8 gestartet .* UTC ---$' || fail "no banner on the first line"
grep -qx 'version=3.2.8' "$marker" 2>/dev/null && grep -qx "pid=$pid" "$marker" || fail "running marker $marker"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
grep -qx 'Beendet: Signal SIGTERM' "$log" || fail "no end line after SIGTERM"

# A crash: the next start finds the crash signal in the marker and keeps it as a report. A
# signal sent from outside is only noted: the default action it restores ends the program at
# the second.
start_program
wait_for_count '^\[start\] bis Ereignisschleife' 2
grep -qx "pid=$pid" "$marker" || fail "the second start wrote no marker"
kill -SEGV "$pid"
wait_until grep -qx 'signal=11' "$marker" || fail "the crash left no signal in the marker"
kill -SEGV "$pid"
wait_for_end
[ "$status" -ne 0 ] || fail "a crashed run ended with status 0"
[ "$(grep -c 'signal=' "$marker")" -eq 1 ] || fail "the second signal wrote a second line: $(cat "$marker")"
start_program
wait_for_log '^Absturz von Version 3\.2\.8 gefunden: SIGSEGV, signal 11$'
wait_for_count '^\[start\] bis Ereignisschleife' 3
# The build's service does not answer here: the report waits in the folder for a later start.
wait_for_log '^Fehlerbericht nicht gesendet: '
reports_folder="$XDG_CONFIG_HOME/korvelin/Fehlerberichte"
envelope=$(ls "$reports_folder"/*.envelope 2>/dev/null | head -n1)
[ -n "$envelope" ] && python3 - "$envelope" <<'PY' || fail "no SIGSEGV report stored: $(ls "$reports_folder")"
import json, sys
lines = open(sys.argv[1], "rb").read().split(b"\n")
event = json.loads(lines[2])
assert event["exception"]["values"][0]["type"] == "SIGSEGV", event
assert event["exception"]["values"][0]["value"] == "signal 11", event
PY
grep -qx "pid=$pid" "$marker" || fail "the marker was not rewritten by the next start"
grep -q 'signal=' "$marker" && fail "the new marker still holds a signal"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after the crash start"
[ "$(grep -cx 'Beendet: Signal SIGTERM' "$log")" -eq 2 ] || fail "no end line after the start that found the crash"

# A quit request: a start with its own settings file asked to quit runs its request once the
# event loop runs, and ends through it.
own="$work/own/config.toml"
mkdir -p "$work/own"
printf 'send_error_reports = true\n' >"$own"
start_program --config "$own" --task quit
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after the quit request"
grep -qx 'Beendet: ein Start mit eigener Einstellungsdatei übernimmt' "$log" || fail "no end line after the quit request"
[ "$(grep -c '^\[start\] bis Ereignisschleife' "$log")" -eq 4 ] || fail "the quit request did not reach the event loop"
grep -qx 'version=3.2.8' "$work/own/Fehlerberichte/laeuft.txt" || fail "no marker beside the own settings file"

# "--task quit" with nobody to quit: ends before the banner, status 0.
lines=$(wc -l <"$log")
start_program --task quit
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status of --task quit alone"
[ "$(wc -l <"$log")" -eq "$lines" ] || fail "--task quit alone wrote to the log"

report
