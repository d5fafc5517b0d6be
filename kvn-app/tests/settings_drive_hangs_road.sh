#!/usr/bin/env bash
# The program runs while the drive of its settings folder stops answering; the settings window
# asked for (a second start, then again while it shows) opens within seconds on the settings
# the program runs with, the log names the drive, and the window stays once the drive answers.
set -u
# The dead drive is mounted where only this test sees it (as in dead_mount_road.sh).
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display settings-drive-hangs
window_manager
own_session_bus

settings_folder_on_blocking_drive

start_program
wait_for_log "$all_stages" || report
touch "$dead"

second_start --settings
wait_settings_window
wait_for_log "^Laufwerk der Einstellungen antwortet nicht: $drive/config\.toml\$"
# Asked again while it shows and the drive still hangs: the same window, raised.
first_window=$sw
second_start --settings
wait_until sh -c "[ \"\$(xdotool getwindowfocus)\" = '$first_window' ]" || fail "the window asked again was not raised"
[ "$(xdotool search --onlyvisible --name '^Einstellungen$' | wc -l)" -eq 1 ] || fail "more than one settings window"

rm -f "$dead"
stays_open() { [ -n "$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null)" ]; }
holds_for 2 stays_open || fail "the settings window went once the drive answered"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
