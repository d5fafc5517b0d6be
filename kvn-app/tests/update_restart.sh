#!/usr/bin/env bash
# The restart into an installed update with the real program as the previous version: as
# the update watcher it starts the new version (a small test program) and leaves it alone
# while it runs; when the new version dies of a crash signal at its start, the watcher puts
# itself back and starts again with the update blocked, telling the log why and the menu the
# user, in the program's language.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon
# The restored version runs a whole program: on a display and a bus of the test's own, so no
# other test's windows and drags meet it.
own_display update-restart
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
# For every start, above all the restored one, which the watcher starts.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$HOME/Menu"
printf 'root = "%s"\nlanguage = "en"\nclose_on_focus_lost = false\nauto_update = false\n' "$HOME/Menu" >"$config"

bin="$work/bin"
mkdir -p "$bin"
program="$bin/korvelin"
# The previous version is a link to the build's program (it is only ever renamed, never written
# into): several of these roads run at once and a program is some 200 MB.
new_version() {
  rm -f "$program"
  printf '#!/bin/sh\necho "$@" >>"%s/new-started"\n%s\n' "$work" "$1" >"$program"
  chmod 755 "$program"
  ln -f "$exe" "$bin/korvelin.old" 2>/dev/null || cp "$exe" "$bin/korvelin.old"
}

# A new version that starts and keeps running: the watcher starts it and ends, the previous
# version stays for the new one's own clean-up.
new_version 'sleep 2'
"$bin/korvelin.old" --update-watch=3.3.0 "$program" 2>"$work/stderr.watch" &
watcher=$!
started_pids+=("$watcher")
wait_until test -s "$work/new-started" || fail "the watcher did not start the new version"
grep -qx -- '--restarted --update-watched --update-version=3.3.0' "$work/new-started" ||
  fail "the new version got: $(cat "$work/new-started")"
pid=$watcher
wait_for_end
[ "$status" -eq 0 ] || fail "the watcher of a good update ended with $status"
[ -f "$bin/korvelin.old" ] || fail "the watcher removed the previous version"
grep -q 'echo' "$program" || fail "the new version was replaced"

# A new version that crashes at its start: the previous version is back and runs blocked.
rm -f "$work/new-started"
new_version 'kill -SEGV $$'
"$bin/korvelin.old" --update-watch=3.3.0 "$program" 2>"$work/stderr.watch" &
pid=$!
started_pids+=("$pid")
wait_for_end
[ "$status" -eq 0 ] || fail "the watcher ended with $status"
[ -s "$work/new-started" ] || fail "the crashing version never started"
cmp -s "$exe" "$program" || fail "the previous version is not back in place"
[ -e "$bin/korvelin.old" ] && fail "the previous version is still beside the program file"
wait_for_log '^Update 3\.3\.0 gleich nach dem Neustart abgestürzt \(Signal 11\), vorige Version läuft wieder$'
wait_for_log "$all_stages"
grep -q 'Update: 3.3.0 startet nicht: Signal 11' "$log" "$work/stderr.watch" ||
  fail "the watcher did not say why it put the previous version back"
wait_for_restarted ""
tr '\0' ' ' <"/proc/$restarted/cmdline" | grep -q -- '--update-blocked=3.3.0' ||
  fail "the previous version runs without the update blocked: $(tr '\0' ' ' <"/proc/$restarted/cmdline")"
pid=$restarted
exe="$program"
second_start
wait_menu shown || report
# Every text read out is kept: the notice goes after a while.
crash_told() { read_out | cut -f2 | tee -a "$work/read" | grep -qxF "Update 3.3.0 crashed, the previous version runs again"; }
wait_until crash_told ||
  fail "the menu does not tell of the crashed update in English: $(grep -F 3.3.0 "$work/read" | sort -u)"
kill -TERM "$restarted"
pid=$restarted
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the restarted program did not end"

report
