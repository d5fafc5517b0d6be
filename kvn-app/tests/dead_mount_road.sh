#!/usr/bin/env bash
# A share mounted inside the menu folder whose server went away (a FUSE file system whose
# every call blocks), with the real program: the menu still lists its folder, the mount among
# it; the dead mount's own level says it does not answer, while another folder of the menu
# opens; once the share answers again the menu opened anew lists what it holds, and the program ends
# cleanly. Read as a screen reader does.
set -u
# The dead drive is mounted where only this test sees it: other tests that walk every mount (a
# trash lister, say) would hang on it meanwhile.
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon fusermount3
[ -e /dev/fuse ] || { echo "no /dev/fuse: FUSE is not possible here" >&2; exit 77; }
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || { echo "python3-fusepy missing (scripts/setup installs it)" >&2; exit 1; }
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
cat >"$work/drive.py" <<'PY'
import os, stat, sys, threading, time
from fusepy import FUSE, Operations
parent = os.getppid()
deadline = time.monotonic() + 120
def watch_parent():
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)
threading.Thread(target=watch_parent, daemon=True).start()
def wait():
    while os.path.exists(sys.argv[2]) and time.monotonic() < deadline:
        time.sleep(0.01)
class DeadShare(Operations):
    def getattr(self, path, fh=None):
        wait()
        now = time.time()
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, st_ctime=now, st_mtime=now, st_atime=now)
        if path == "/Bericht.txt":
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=3, st_ctime=now, st_mtime=now, st_atime=now)
        raise OSError(2, "")
    def readdir(self, path, fh):
        wait()
        return [".", "..", "Bericht.txt"]
FUSE(DeadShare(), sys.argv[1], foreground=True, nothreads=False, entry_timeout=0, attr_timeout=0, negative_timeout=0)
PY
/usr/bin/python3 "$work/drive.py" "$drive" "$dead" >"$work/drive.log" 2>&1 &
started_pids+=("$!")
end_drive() { rm -f "$dead"; fusermount3 -u -z "$drive" 2>/dev/null; kill -TERM "$a11y_launcher" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
mounted() { grep -q " $drive " /proc/self/mountinfo; }
wait_until mounted || { grep -qi -e permit -e denied "$work/drive.log" && { echo "FUSE mounts are not permitted here" >&2; exit 77; }
                        fail "the drive did not mount: $(cat "$work/drive.log")"; report; }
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

# The share answers again: within the minute of its re-check, the menu opened anew lists what
# the share holds.
rm -f "$dead"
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
