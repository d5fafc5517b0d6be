#!/usr/bin/env bash
# Two drops in a row, the first from a drive that does not answer just then, with the real
# program: the copy-or-move question of the second drop stays when the first one's look at its
# files ends later, and its answer copies what the second drop brought.
set -u
# The dead drive is mounted where only this test sees it (as in dead_mount_road.sh).
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
need_fuse
own_display drop-question-order
window_manager
own_session_bus
own_accessibility_bus

# Look-ups below the drive's top block while the file "dead" exists.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" below Bericht.txt
m="$work/menu"
mkdir -p "$m/Ablage"
printf 'alt\n' >"$m/Ablage/Brief.txt"
src="$work/quelle"
mkdir -p "$src"
printf 'neu\n' >"$src/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\ndrop_action = "copy"\n' \
  "$m" >"$config"
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_gone() { [ -z "$(dialog_window)" ]; }
drop_on_ablage() {
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$1" >"$work/xdnd.out" 2>&1 ||
    fail "the drop of $1 was not finished: $(cat "$work/xdnd.out")"
}
asks_about() { read_out_has "label	„$1“ nach „Ablage“ kopieren oder verschieben?	"; }

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')

touch "$dead"
drop_on_ablage "$drive/Bericht.txt"
wait_until thread_runs "$pid" drop-plan || fail "the first drop is not being looked at"
drop_on_ablage "$src/Brief.txt"
wait_until asks_about Brief.txt || { fail "the second drop asked nothing: $(read_out | tr '\t\n' ' |')"; report; }
rm -f "$dead"
wait_until bash -c "! grep -qx drop-plan /proc/$pid/task/*/comm" || fail "the first drop's look did not end"
holds_for 2 asks_about Brief.txt || fail "the question of the first drop took the place of the second one's: $(read_out | grep 'kopieren oder verschieben' | tr '\t' ' ')"
click_on "push button" "Kopieren"
wait_until dialog_gone || fail "the question stayed open after the answer"
wait_until test -f "$m/Ablage/Brief 2.txt" || fail "the answer did not copy the second drop's Brief.txt: $(ls "$m/Ablage" | tr '\n' '|')"
[ "$(cat "$m/Ablage/Brief.txt")" = alt ] || fail "Brief.txt was replaced"
[ ! -e "$m/Ablage/Bericht.txt" ] || fail "the answer copied the first drop's Bericht.txt"

kill -TERM "$pid"
wait_for_end
report
