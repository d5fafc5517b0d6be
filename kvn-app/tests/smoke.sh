#!/usr/bin/env bash
# Starts the real program under the test display with no settings at all, lets it reach its
# event loop, asks it to end, and checks that it wrote its log and ended cleanly. A QML
# runtime module that is missing on the machine fails only here.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_display

start_program
wait_for_log "$all_stages"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
head -n 1 "$log" | grep -q '^--- Korvelin 3.2.8 gestartet .* UTC ---$' || fail "no banner"
grep -q '^Beendet: Signal SIGTERM$' "$log" || fail "no end line"
[ -f "$config" ] || fail "no config.toml made at the first start"
if grep -Eiq 'is not installed|module .* not found|failed to load|QQmlApplicationEngine failed|Cannot assign|TypeError|ReferenceError' "$log"; then
  fail "QML errors in the log"
fi
report
