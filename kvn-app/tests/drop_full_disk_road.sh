#!/usr/bin/env bash
# Files dragged from another program onto a folder row whose disk has no room for all of
# them, with the real program: what fits is moved, the file that does not fit stays whole
# where it was, and the menu says that an entry was not dropped and why, read as a screen
# reader reads it; Ctrl+Z takes back what was moved.
set -u
# The small file system is mounted where only this test sees it.
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display drop-full-disk
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

menu="$work/menu"
mkdir -p "$menu/Ablage"
mount -t tmpfs -o size=256k tmpfs "$menu/Ablage" 2>/dev/null || { echo "no tmpfs can be mounted here" >&2; exit 77; }
end_mount() { umount -l "$menu/Ablage"; cleanup_run; }
trap end_mount EXIT
printf 'n\n' >"$menu/Notiz.txt"
printf 'root = "%s"\nlanguage = "de"\ndrop_action = "move"\nask_on_file_drop = false\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' \
  "$menu" >"$config"
src="$work/quelle"
mkdir -p "$src"
head -c 20000 /dev/urandom >"$src/Klein.bin"
head -c 1000000 /dev/urandom >"$src/Gross.bin"
cp "$src/Gross.bin" "$work/Gross.vorher"

notice="1 Eintrag nicht abgelegt: No space left on device"
notice_read() { read_out | cut -f2 | grep -qxF "$notice"; }
moved_back() { [ -f "$src/Klein.bin" ] && [ ! -e "$menu/Ablage/Klein.bin" ]; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
wait_until prints row_lines || fail "level 0 shows no rows"
# Folders first: Ablage is the first row.
y=$(row_lines | sed -n 1p)
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$y" "$src/Klein.bin" "$src/Gross.bin" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_for_log "^$src/Gross.bin nicht verschoben nach $menu/Ablage: No space left on device$"
wait_until test -f "$menu/Ablage/Klein.bin" || fail "the file that fits was not moved: $(ls "$menu/Ablage" | tr '\n' ' ')"
[ ! -e "$src/Klein.bin" ] || fail "the moved file is still where it was"
[ ! -e "$menu/Ablage/Gross.bin" ] || fail "a part of the file that does not fit was left in the target"
cmp -s "$src/Gross.bin" "$work/Gross.vorher" || fail "the file that does not fit did not stay whole where it was"
wait_until notice_read || fail "the menu does not say an entry was not dropped: $(read_out | cut -f2 | grep -v '^$' | tr '\n' '|')"

xdotool key ctrl+z
wait_until moved_back || fail "Ctrl+Z did not move the file back: $(ls "$src" | tr '\n' ' ')"

kill -TERM "$pid"
wait_for_end
report
