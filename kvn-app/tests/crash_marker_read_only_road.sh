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

site=https://reports.korvelin.example
serve_build_site
posts="$work/site/posts"
mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\nsend_error_reports = true\n' "$HOME/Desktop" >"$config"
reports="$XDG_CONFIG_HOME/korvelin/Fehlerberichte"

starts=0
sending_done() { ! thread_runs "$pid" reports; }
start_and_send() {
  start_program_bound_by_rights
  starts=$((starts + 1))
  wait_for_count "$all_stages" "$starts" || report
  wait_until sending_done || fail "start $starts: the reports are still being sent"
}
sent() { find "$posts" -name '*.body' 2>/dev/null | wc -l; }
found() { grep -c '^Absturz von Version 3.2.8 gefunden: SIGSEGV, signal 11$' "$log"; }
marked() { grep -qx "signal=$1" "$marker"; }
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
