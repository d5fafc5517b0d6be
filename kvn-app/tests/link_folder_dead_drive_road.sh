#!/usr/bin/env bash
# A double click on a link to a folder named like an archive ("Fotos.zip/") on a drive that
# stopped answering, and a click where one click opens folders, with the real program: the menu
# keeps answering while the drive is silent (whether the target lies in an archive is looked at
# off the menu's thread), and the folder is opened once the drive answers again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display link-folder-dead-drive
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# No file manager answers on the test's bus: a folder is opened with xdg-open.
record_xdg_open

# The link's target is the drive, a folder named like an archive; every call to it blocks
# while the file "dead" exists.
drive="$work/Fotos.zip"
dead="$work/dead"
m="$work/menu"
mkdir -p "$drive" "$m"
end_drive() { rm -f "$dead"; fusermount3 -u -z "$drive" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
start_blocking_drive "$drive" "$dead" all a.txt
printf '[Desktop Entry]\nType=Link\nName=Verweis\nURL=file://%s\n' "$drive" >"$m/Verweis.desktop"
printf 'x\n' >"$m/notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
read -r bx by bw bh <<<"$(wait_until box 'list item' Verweis)"
touch "$dead"
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click --repeat 2 --delay 80 1
xdotool key --window "$win" End
wait_seconds=3 wait_until row_selected notiz.txt || fail "the menu did not answer End after the double click while the drive was silent"

rm -f "$dead"
wait_until test -s "$work/opened" || fail "the link's folder was not opened once the drive answered"
[ "$(cat "$work/opened" 2>/dev/null)" = "$drive" ] || fail "opened $(cat "$work/opened" 2>/dev/null), not $drive"

# The same with folders opened by one click.
rm -f "$work/opened"
kill -TERM "$pid"
wait_for_end
printf 'open_dir_with_one_click = true\n' >>"$config"
start_with_menu
read -r bx by bw bh <<<"$(wait_until box 'list item' Verweis)"
touch "$dead"
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
xdotool key --window "$win" End
wait_seconds=3 wait_until row_selected notiz.txt || fail "the menu did not answer End after the click while the drive was silent"
rm -f "$dead"
wait_until test -s "$work/opened" || fail "the clicked link's folder was not opened once the drive answered"
[ "$(cat "$work/opened" 2>/dev/null)" = "$drive" ] || fail "the click opened $(cat "$work/opened" 2>/dev/null), not $drive"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
