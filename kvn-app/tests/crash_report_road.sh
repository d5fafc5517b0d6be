#!/usr/bin/env bash
# Crash reports of the real program, sent to a local HTTPS site standing in for the
# crash-report service. A SIGABRT sent from outside leaves the program running; ended by SIGTERM
# afterwards, it crashed no more than any other run, and the next start reports nothing.
# A run that a crash signal ends is reported by the next start, once: the start after that
# sends nothing again. A report whose sending the program's end cuts off waits for the next
# start.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/link_support.sh"
need_tools Xvfb openbox xdotool openssl curl
own_display crash-report
window_manager
own_session_bus

. "$tests/crash_support.sh"

start_and_send
kill -ABRT "$pid"
wait_until marked 06 || fail "the SIGABRT left no line in the running marker"
kill -0 "$pid" 2>/dev/null || fail "a SIGABRT from outside ended the program"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended on SIGTERM with $status"
start_and_send
grep -q '^Absturz von Version' "$log" && fail "a run ended normally is reported as a crash: $(grep '^Absturz' "$log")"
[ "$(sent)" -eq 0 ] || fail "$(sent) crash reports were sent for a run ended normally"

# The first SIGSEGV from outside is captured and the program goes on; the second meets the
# default action again and ends it.
kill -SEGV "$pid"
wait_until marked 11 || fail "the SIGSEGV left no line in the running marker"
kill -SEGV "$pid"
wait_for_end
[ "$status" -eq $((128 + 11)) ] || fail "the second SIGSEGV ended the program with $status"
start_and_send
[ "$(grep -c '^Absturz von Version 3.2.8 gefunden: SIGSEGV, signal 11$' "$log")" -eq 1 ] ||
  fail "the crash is not found once: $(grep '^Absturz' "$log" | tr '\n' '|')"
[ "$(sent)" -eq 1 ] || fail "$(sent) crash reports were sent for one crash"
grep -q '"type":"SIGSEGV","value":"signal 11"' "$posts"/*.body 2>/dev/null || fail "the sent report names no SIGSEGV"
kill -TERM "$pid"
wait_for_end
start_and_send
[ "$(sent)" -eq 1 ] || fail "the crash was reported again by the start after: $(sent) reports sent"
kill -TERM "$pid"
wait_for_end

# A report in flight when the program ends stays for the next start, and the log says why it
# was not sent.
start_program
starts=$((starts + 1))
wait_for_count "$all_stages" "$starts" || report
kill -SEGV "$pid"
wait_until marked 11 || fail "the SIGSEGV of the third run left no line in the running marker"
kill -SEGV "$pid"
wait_for_end
touch "$work/site/hold"
start_program
starts=$((starts + 1))
wait_for_count "$all_stages" "$starts" || report
wait_until test -e "$posts/1.body" || fail "the report of the third run was not posted"
kill -TERM "$pid"
wait_for_end
rm -f "$work/site/hold"
grep -qx 'Fehlerbericht nicht gesendet: curl: das Programm endet' "$log" ||
  fail "the report ended with the program is logged: $(grep '^Fehlerbericht nicht gesendet' "$log" | tr '\n' '|')"
[ "$(find "$XDG_CONFIG_HOME/korvelin/Fehlerberichte" -name '*.envelope' | wc -l)" -eq 1 ] ||
  fail "the report ended with the program is not kept"
start_and_send
[ -z "$(find "$XDG_CONFIG_HOME/korvelin/Fehlerberichte" -name '*.envelope')" ] || fail "the kept report was not sent"
kill -TERM "$pid"
wait_for_end
report
