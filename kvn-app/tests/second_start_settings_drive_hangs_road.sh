#!/usr/bin/env bash
# The program runs while the drive of its settings folder stops answering; a second start, as
# a launcher or a script makes it, hands its request over and ends within seconds: the menu
# shows, "--settings" read through a pipe ends too, and the program that runs keeps the instance.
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
own_display second-start-settings-drive-hangs
window_manager --config-file /dev/null
own_session_bus

settings_folder_on_blocking_drive
handed='Korvelin läuft bereits – Anfrage weitergegeben.'

start_program
wait_for_log "$all_stages" || report
first=$pid
touch "$dead"

second_start
grep -qxF "$handed" "$work/stderr.run" || fail "the second start did not hand its request over: $(cat "$work/stderr.run")"
wait_menu shown "by the second start"
wait_for_log "^Zweiter Start: Laufwerk der Einstellungen antwortet nicht: $drive/config\.toml\$"
xdotool key Escape
wait_menu hidden

# As a script reads its output: that ends with the start, not with a look-up left on the drive.
said=$(timeout 60 "$exe" --settings 2>&1) || fail "--settings ended with $?"
grep -qxF "$handed" <<<"$said" || fail "--settings was not handed over: $said"
kill -0 "$first" 2>/dev/null || fail "the program ended"
[ "$(instance_pid)" = "$first" ] || fail "another program holds the instance: $(instance_pid)"
rm -f "$dead"
report
