#!/usr/bin/env bash
# "Im Dateimanager zeigen" on an archive whose drive stopped answering, and a double click on
# its row, with the real program: the menu keeps answering (its row's menu closes, the keys move
# the selection) while the drive is silent, and the archive's folder is shown once the drive
# answers again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display reveal-dead-drive
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# No file manager answers on the test's bus: showing an entry opens its folder with xdg-open.
record_xdg_open

/usr/bin/python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z: z.writestr("innen.txt", "x\n")' "$work/archiv.zip"
# Look-ups below the drive's top block while the file "dead" exists.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
end_drive() { rm -f "$dead"; fusermount3 -u -z "$drive" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
start_blocking_drive "$drive" "$dead" below "archiv.zip=$work/archiv.zip" notiz.txt
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$drive" >"$config"

start_with_menu
select_row archiv.zip
xdotool key --window "$win" Menu
wait_until one_popup || { fail "the menu key opened no row's menu"; report; }
wait_popup_keys "the archive's row"
wait_until box 'menu item' 'Im Dateimanager zeigen' >/dev/null || { fail "no entry \"Im Dateimanager zeigen\""; report; }

touch "$dead"
click_on 'menu item' 'Im Dateimanager zeigen'
wait_seconds=3 wait_until no_popup || fail "the row's menu stayed open while the drive was silent"
xdotool key --window "$win" Down
wait_seconds=3 wait_until row_selected notiz.txt || fail "the menu did not answer Down while the drive was silent"

rm -f "$dead"
wait_until test -s "$work/opened" || fail "the archive's folder was not shown once the drive answered"
[ "$(cat "$work/opened" 2>/dev/null)" = "$drive" ] || fail "showed $(cat "$work/opened" 2>/dev/null), not $drive"

rm -f "$work/opened"
read -r bx by bw bh <<<"$(wait_until box 'list item' archiv.zip)"
touch "$dead"
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click --repeat 2 --delay 80 1
xdotool key --window "$win" Down
wait_seconds=3 wait_until row_selected notiz.txt || fail "the menu did not answer Down after the double click while the drive was silent"
rm -f "$dead"
wait_until test -s "$work/opened" || fail "the double-clicked archive was not shown once the drive answered"
[ "$(cat "$work/opened" 2>/dev/null)" = "$drive" ] || fail "the double click showed $(cat "$work/opened" 2>/dev/null), not $drive"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
