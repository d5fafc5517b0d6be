#!/usr/bin/env bash
# An entry opened in a menu sorted by use while the configuration folder lies on a drive that
# stops answering just then, and the program told to end: the end waits a while for the count's
# save, logs that it is not saved, lets the instance go and ends all the same; the settings
# file is whole once the drive answers again.
set -u
# The dead drive is mounted where only this test sees it (as in dead_mount_road.sh).
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon flock
need_fuse
own_display usage-dead-drive-quit
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

record_opens

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Brief.txt"
settings="$work/config.toml"
printf 'root = "%s"\nlanguage = "de"\nsort = "usage"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$settings"
# The configuration folder is the drive: its look-ups below its top block while "dead" exists.
drive="$(dirname "$config")"
dead="$work/dead"
start_blocking_drive "$drive" "$dead" below "config.toml=$settings"

start_with_menu
xdotool key --delay 80 Down
wait_until row_selected Brief.txt || fail "Down did not select Brief.txt"
touch "$dead"
xdotool key Return
opened() { [ -n "$(ls "$records")" ]; }
wait_until opened || fail "Brief.txt was not opened"
kill -TERM "$pid"
# The save thread stuck on the drive keeps the process until the drive answers; its main
# thread ends.
wait_until main_thread_ended "$pid" || fail "the program did not end"
wait_for_log "^Nicht gespeichert \($drive/haeufigkeit\.toml\): Beenden wartet nicht länger\$"
# Its serving thread lets the instance go just after the end.
wait_until flock -n "$XDG_RUNTIME_DIR/Korvelin/instanz.lock" true || fail "the ended program still holds the instance"
rm -f "$dead"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
cmp -s "$settings" "$drive/config.toml" || fail "config.toml is not whole: $(cat "$drive/config.toml")"
report
