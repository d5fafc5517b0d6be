#!/usr/bin/env bash
# The app menu's keys typed without Ctrl, on a French keyboard: in the app menu of the header's
# button "o" opens the menu's folder in the file manager as its row "Ordner im Dateimanager
# öffnen" does and "p" pins the menu; a letter no row shows leaves the app menu open.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon setxkbmap
own_display app-menu-letters
own_session_bus
own_accessibility_bus
window_manager --config-file /dev/null
setxkbmap -display "$DISPLAY" -layout fr || { fail "no French layout"; report; }

menu_folder="$work/menu"
mkdir -p "$menu_folder/Alpha"
: >"$menu_folder/Anton.txt"
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "dateien %%s\\n" "$1" >>"%s"\n' "$work/opened" >"$work/bin/dateien"
chmod +x "$work/bin/dateien"
export PATH="$work/bin:$PATH"
printf 'root = "%s"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nlanguage = "de"\nfile_manager = "dateien"\n' \
  "$menu_folder" >"$config"

app_menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win" | head -n1; }
app_menu_focused() { app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }
app_menu_gone() { [ -z "$(app_menu_window)" ]; }
open_app_menu() {
  focus_menu
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
    fail "the header's app-menu button cannot be pressed"
  wait_until app_menu_focused || fail "the header's button opened no app menu with the keyboard"
}
type_in_app_menu() { xdotool key --window "$app_win" --delay 40 "$1"; }
pinned() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "Anheften" 2>/dev/null | grep -qw checked; }

start_with_menu

# A letter of no row: the app menu stays.
open_app_menu
type_in_app_menu q
holds_for 1 app_menu_focused || fail "\"q\", the key of no row, closed the app menu"
type_in_app_menu Escape
wait_until app_menu_gone || fail "Escape did not close the app menu"

open_app_menu
type_in_app_menu o
wait_until test -s "$work/opened" || fail "\"o\" in the app menu opened nothing"
[ "$(cat "$work/opened")" = "dateien $menu_folder" ] || fail "\"o\" in the app menu opened $(cat "$work/opened")"
wait_until app_menu_gone || fail "\"o\" left the app menu open"

open_app_menu
type_in_app_menu p
wait_until app_menu_gone || fail "\"p\" in the app menu did nothing"
open_app_menu
wait_until pinned || fail "\"p\" did not pin the menu: $(/usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "Anheften" 2>&1)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
