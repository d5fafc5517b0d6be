#!/usr/bin/env bash
# Row icons of a folder on a drive that stopped answering, with the real program under
# openbox: the loads given up on it keep counting while they hang, so the drive ties up no more
# than twice the per-location limit of "icons" threads however long the level stays open, and
# every one of them returns once the drive answers again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display dead-drive-icon-threads
own_session_bus
own_accessibility_bus
window_manager

# Two processors: two workers a location, so the bound is four threads.
on_two_processors
most=$((2 * $(nproc)))

dead="$work/dead"
names=()
for extension in odt ods odp pdf rtf csv doc xls ppt txt md xml; do names+=("Bericht.$extension"); done
open_silent_drive_folder Bericht.csv "${names[@]}"
wait_for_log "^Kein Symbol für ext:[a-z]+: keine Antwort nach 10 s$"
# Past the next two give-ups and the first retry: each used to start workers beside the hung.
most_seen=0
until_at=$((SECONDS + 45))
while [ "$SECONDS" -lt "$until_at" ]; do
  n=$(threads_named "$pid" icons)
  [ "$n" -gt "$most_seen" ] && most_seen=$n
  [ "$n" -gt "$most" ] && break
  sleep 0.5
done
[ "$most_seen" -le "$most" ] || fail "$most_seen icons threads blocked on the dead drive, more than $most"
xdotool key Left
wait_until row_selected Netz || fail "the menu does not answer: Left selected no Netz"

rm -f "$dead"
wait_until threads_at_most "$pid" icons 0 || fail "$(threads_named "$pid" icons) icons threads stay after the drive answered"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
