#!/usr/bin/env bash
# Ten entries in the report folder that can never be sent (report files over the size cap, a
# folder and a link named like reports) take no place of the ten reports: a crash after them
# is stored and sent by the next start. The large files go with a log line; the folder and the
# link, which the program did not write, stay untouched, as does a folder named like an
# unfinished report.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/link_support.sh"
need_tools Xvfb openbox xdotool openssl curl truncate
own_display crash-report-unsendable
window_manager
own_session_bus

. "$tests/crash_support.sh"

# The entries come while the program runs, after its start has sent; then it crashes.
start_and_send
mkdir -p "$reports/album.envelope"
printf 'mine' >"$reports/album.envelope/photo.jpg"
printf 'notes' >"$HOME/notes.txt"
ln -s "$HOME/notes.txt" "$reports/link.envelope"
for i in 1 2 3 4 5 6 7 8; do truncate -s 5M "$reports/big$i.envelope"; done
mkdir "$reports/drafts.part"
kill -SEGV "$pid"
wait_until marked 11 || fail "the SIGSEGV left no line in the running marker"
kill -SEGV "$pid"
wait_for_end
start_and_send
grep -qx 'Absturz von Version 3.2.8 gefunden: SIGSEGV, signal 11' "$log" || fail "the crash is not found"
grep -q '^Fehlerbericht nicht gespeichert' "$log" && fail "$(grep '^Fehlerbericht nicht gespeichert' "$log")"
[ "$(sent)" -eq 1 ] || fail "$(sent) crash reports were sent for one crash beside ten unsendable entries"
grep -q '"type":"SIGSEGV","value":"signal 11"' "$posts"/*.body 2>/dev/null || fail "the sent report names no SIGSEGV"
[ "$(grep -c '^Fehlerbericht zu groß und gelöscht: big[1-8]\.envelope ' "$log")" -eq 8 ] ||
  fail "the large files are not logged as removed: $(grep -c '^Fehlerbericht zu groß' "$log") lines"
left=$(cd "$reports" && find . -name 'big*' | tr '\n' ' ')
[ -z "$left" ] || fail "large report files stay: $left"
[ "$(cat "$reports/album.envelope/photo.jpg" 2>/dev/null)" = mine ] || fail "the folder named like a report was touched"
[ -L "$reports/link.envelope" ] && [ "$(cat "$HOME/notes.txt")" = notes ] || fail "the link named like a report was touched"
[ -d "$reports/drafts.part" ] || fail "the empty folder named like an unfinished report was deleted"
kill -TERM "$pid"
wait_for_end

# The next start sends nothing again and leaves the folder and the link as they are.
start_and_send
[ "$(sent)" -eq 1 ] || fail "$(sent) reports sent in all by the start after, not 1"
[ -d "$reports/album.envelope" ] && [ -L "$reports/link.envelope" ] || fail "the folder or the link went at the next start"
kill -TERM "$pid"
wait_for_end
report
