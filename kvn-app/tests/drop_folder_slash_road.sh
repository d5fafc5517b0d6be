#!/usr/bin/env bash
# A folder dropped from a program that writes its address with a closing "/" (as a browser's
# listing of local files does), onto a folder holding one of its name, with the real program:
# the copy-or-move question names the folder by its name and says it comes from the folder
# above it, not the whole address from the folder itself; Return copies it beside the other
# one, and Ctrl+Z takes the copy back into the trash.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display drop-folder-slash
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ablage/Mappe"
printf 'alt\n' >"$m/Ablage/Mappe/alt.txt"
src="$work/quelle"
mkdir -p "$src/Mappe"
printf 'neu\n' >"$src/Mappe/neu.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\ndrop_action = "copy"\n' \
  "$m" >"$config"
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_gone() { [ -z "$(dialog_window)" ]; }
asks_about() { read_out_has "label	„Mappe“ nach „Ablage“ kopieren oder verschieben?	"; }
questions() { read_out | grep -E 'verschieben\?|^label	Aus ' | tr '\t\n' ' |'; }

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')

/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$src/Mappe/" >"$work/xdnd.out" 2>&1 ||
  fail "the drop of Mappe/ was not finished: $(cat "$work/xdnd.out")"
wait_until asks_about || { fail "the question does not name the folder Mappe: $(questions)"; report; }
read_out_has "label	Aus „quelle“	" || fail "the question does not say the folder comes from quelle: $(questions)"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
xdotool key Return
wait_until dialog_gone || fail "Return left the question open"
wait_until test -f "$m/Ablage/Mappe 2/neu.txt" || fail "Return did not copy Mappe beside the other one: $(ls "$m/Ablage" | tr '\n' '|')"
[ "$(cat "$m/Ablage/Mappe/alt.txt")" = alt ] && [ ! -e "$m/Ablage/Mappe/neu.txt" ] || fail "the folder Mappe there was changed"

wait_menu shown
focus_menu
xdotool key ctrl+z
wait_until test ! -e "$m/Ablage/Mappe 2" || fail "Ctrl+Z left the copy Mappe 2"
[ -f "$XDG_DATA_HOME/Trash/files/Mappe 2/neu.txt" ] || fail "the copy taken back is not in the trash"
[ -f "$src/Mappe/neu.txt" ] && [ -f "$m/Ablage/Mappe/alt.txt" ] || fail "Ctrl+Z took more than the copy"

kill -TERM "$pid"
wait_for_end
report
