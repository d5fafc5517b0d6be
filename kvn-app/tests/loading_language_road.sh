#!/usr/bin/env bash
# The menu's own folder on a share that is slow to answer, with the program in English: while
# its level waits for the listing it says so in English, as the rest of the menu, not in
# German. Read as a screen reader does.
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
own_display loading-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# Every call on the drive blocks while the file "dead" exists (two minutes at most).
drive="$work/Netz"
dead="$work/dead"
mkdir -p "$drive"
touch "$dead"
end_drive() { rm -f "$dead"; fusermount3 -u -z "$drive" 2>/dev/null; kill -TERM "$a11y_launcher" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
start_blocking_drive "$drive" "$dead" all Bericht.txt
printf 'root = "%s"\nlanguage = "en"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$drive" >"$config"

start_with_menu
shown() { read_out | grep -v -e 'push button' -e 'tool tip' | tr '\t\n' ' |'; }
# Until the read is given up on (after 10 s), the level says that it is loading.
status_line() { read_out | grep -oE -e 'Loading …' -e 'Wird geladen …' -e 'Folder not responding' | head -n1; }
said() { [ -n "$(status_line)" ]; }
wait_until said
[ "$(status_line)" = 'Loading …' ] || fail "the waiting menu folder's level in English says: $(shown)"

rm -f "$dead"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
report
