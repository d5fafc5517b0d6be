#!/usr/bin/env bash
# The menu's own folder on a share that does not answer when the program starts, with the real
# program: the open menu says the folder does not answer and offers another one; once the share
# answers again, the menu left open lists what it holds and no longer offers another folder.
# Read as a screen reader does.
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
own_display dead-root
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
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$drive" >"$config"

start_with_menu
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
offers_other() { read_out | grep -qF 'Anderen Menüordner wählen'; }
offers_no_other() { ! offers_other; }
shown() { read_out | grep -e 'list item' -e antwortet -e Menüordner; }

wait_until offers_other || fail "with its folder dead, the menu does not offer another folder: $(shown)"
read_out | grep -qF 'Ordner antwortet nicht' || fail "the dead menu folder's level says: $(shown)"

rm -f "$dead"
wait_seconds=150 wait_until listed Bericht.txt || { fail "the share answers again, the open menu still shows: $(shown)"; report; }
wait_seconds=10 wait_until offers_no_other ||
  fail "the menu folder reads again, the open menu still offers another folder: $(shown)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
report
