#!/usr/bin/env bash
# A double click on the program's icon in the X11 tray opens the menu, and the menu stays open:
# the second click of the pair does not close it again. On the open menu a double click closes
# it and it stays closed; single clicks still open and close it.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/tray_support.sh"
window_manager

mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Desktop" >"$config"
start_x11_tray
start_program
wait_for_log "$all_stages" || report
icon=$(docked_icon)
[ -n "$icon" ] || { fail "no icon shown in the X11 tray: $(cat "$docks")"; report; }

# Two clicks 100 ms apart: a double click by the toolkit's 400 ms where the desktop sets none.
double_click() { xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 100 1; }
double_click
wait_menu shown "after a double click on the icon" || report
holds_for 2 prints menu_window || fail "the second click of a double click closed the menu again"
double_click
wait_menu hidden "after a double click on the icon of the open menu" || report
stays_hidden || fail "the second click of a double click opened the closed menu again"
xdotool mousemove --window "$icon" 8 8 click 1
wait_menu shown "after a single click on the icon" || report
# Past the double-click time: a click of its own.
holds_for 2 prints menu_window || fail "the menu closed by itself"
xdotool mousemove --window "$icon" 8 8 click 1
wait_menu hidden "after a second single click on the icon" || report
kill -TERM "$pid"
wait_for_end
report
