#!/usr/bin/env bash
# Icons of files on a drive that has stopped answering, with the real program under openbox:
# the level of the drive's folder, read while the drive still answered, opens and keeps
# answering its keys, and the log says why the icons that waited for the drive are missing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display silent-drive-icon
own_session_bus
own_accessibility_bus
window_manager

dead="$work/dead"
open_silent_drive_folder Bericht.odt Bericht.odt
wait_for_log "^Kein Symbol für ext:odt: keine Antwort nach 10 s$"
xdotool key Left
wait_until row_selected Netz || fail "the menu does not answer: Left selected no Netz"

rm -f "$dead"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
