#!/usr/bin/env bash
# A share mounted inside the menu folder whose server went away (a FUSE file system whose
# every call blocks), with the real program: the menu still lists its folder, the mount among
# it; the dead mount's own level says it does not answer, while another folder of the menu
# opens; once the share answers again its level, left open, lists what it holds, so does the
# menu opened anew, and the program ends cleanly. Read as a screen reader does.
set -u
# The dead drive is mounted where only this test sees it: other tests that walk every mount (a
# trash lister, say) would hang on it meanwhile.
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display dead-mount
window_manager --config-file /dev/null
own_session_bus
listen_to_announcements

# While the file "dead" exists every call on the drive blocks, its top too (two minutes at
# most); it ends with this test.
m="$work/menu"
drive="$m/Netz"
dead="$work/dead"
mkdir -p "$drive" "$m/Ordner"
printf 'x\n' >"$m/Brief.txt"
printf 'x\n' >"$m/Ordner/drin.txt"
touch "$dead"
end_drive() { rm -f "$dead"; fusermount3 -u -z "$drive" 2>/dev/null; kill -TERM "$a11y_launcher" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
start_blocking_drive "$drive" "$dead" all Bericht.txt
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
says() { read_out | grep -qF -- "$(printf 'label\t%s' "$1")"; }
press() { xdotool key --window "$win" --delay 80 "$@"; }

wait_until listed Brief.txt || fail "with the share inside it dead, the menu does not list its folder: $(read_out | grep -e 'list item' -e 'Nicht lesbar' -e antwortet)"
listed Netz || fail "the dead share's folder is not listed"
listed Ordner || { fail "the menu's folder Ordner is not listed"; report; }

# The dead share's level: not answering; the menu keeps its keys and opens another folder.
press Down Right
wait_until says 'Nicht lesbar: Ordner antwortet nicht' || wait_until says 'Ordner antwortet nicht' ||
  fail "the dead share's level says: $(read_out | grep -e label -e 'list item')"
press Left Down Right
wait_until listed drin.txt || fail "beside the dead share, the folder Ordner does not open: $(read_out | grep -e 'Nicht lesbar' -e antwortet)"
menu_has_keys || fail "the menu lost the keyboard"

# The share answers again: within the minute of its re-check, its level left open lists what
# the share holds, and so does the menu opened anew.
press Left Up Right
wait_until says 'Nicht lesbar: Ordner antwortet nicht' ||
  fail "the dead share's level opened again says: $(read_out | grep -e label -e 'list item')"
rm -f "$dead"
wait_seconds=150 wait_until listed Bericht.txt ||
  fail "the share answers again, its open level still says: $(read_out | grep -e label -e 'list item')"
reopened_lists() {
  xdotool key --window "$win" Escape
  wait_menu hidden || return 1
  second_start
  wait_menu shown || return 1
  focus_menu
  press Down Right
  wait_until listed Bericht.txt
}
for _ in 1 2 3; do reopened_lists && break; done
listed Bericht.txt || fail "the share answers again, its level does not list Bericht.txt: $(read_out | grep -e label -e 'list item')"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
report
