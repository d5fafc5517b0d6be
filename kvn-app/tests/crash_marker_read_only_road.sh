#!/usr/bin/env bash
# A running marker that cannot be rewritten in place (the file made read-only, or its whole
# folder) still tells of one crash once: the read-only file is replaced and the crash reported
# by the next start alone; in a read-only folder the crash waits, unreported, for a start that
# can replace the marker, and that start reports it, once.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/link_support.sh"
need_tools Xvfb openbox xdotool openssl curl
need_rights_bound
own_display crash-marker-read-only
window_manager
own_session_bus

start_with=start_program_bound_by_rights
. "$tests/crash_support.sh"

found() { grep -c '^Absturz von Version 3.2.8 gefunden: SIGSEGV, signal 11$' "$log"; }
crash() {
  kill -SEGV "$pid"
  wait_until marked 11 || fail "the SIGSEGV left no line in the running marker"
  kill -SEGV "$pid"
  wait_for_end
}

start_and_send
crash
chmod 444 "$marker"
start_and_send
[ "$(found)" -eq 1 ] && [ "$(sent)" -eq 1 ] || fail "a crash before a read-only marker: found $(found) times, $(sent) sent"
grep -qx "pid=$pid" "$marker" || fail "the read-only marker was not replaced: $(tr '\n' ' ' <"$marker")"
kill -TERM "$pid"
wait_for_end
start_and_send
[ "$(found)" -eq 1 ] && [ "$(sent)" -eq 1 ] ||
  fail "the crash before a read-only marker was reported again: found $(found) times, $(sent) sent"
crash

chmod 444 "$marker"
chmod 555 "$reports"
start_and_send
grep -qx 'Absturzmarke nicht geschrieben: Permission denied' "$log" || fail "the marker in a read-only folder is not logged"
[ "$(found)" -eq 1 ] || fail "a crash its marker keeps was reported by a start that could not replace it"
kill -TERM "$pid"
wait_for_end
chmod 755 "$reports"
start_and_send
[ "$(found)" -eq 2 ] && [ "$(sent)" -eq 2 ] ||
  fail "the crash kept in a read-only folder, once writable: found $(found) times in all, $(sent) sent"
kill -TERM "$pid"
wait_for_end
start_and_send
[ "$(found)" -eq 2 ] && [ "$(sent)" -eq 2 ] || fail "the start after reported again: found $(found) times, $(sent) sent"
kill -TERM "$pid"
wait_for_end
report
