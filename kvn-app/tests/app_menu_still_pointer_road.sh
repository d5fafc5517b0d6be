#!/usr/bin/env bash
# The app menu opened from the header's button with the mouse at rest where its first row
# comes: Down twice and Return choose "Ordner im Dateimanager öffnen", as they do with the
# pointer elsewhere, and open the menu's folder in the settings' file manager. The row that
# came under the still pointer took the highlight, so the keys went one row further.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display app-menu-still-pointer
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

menu_folder="$work/menu"
mkdir -p "$menu_folder/Alpha"
: >"$menu_folder/Anton.txt"
mkdir -p "$work/bin"
for program in dateien xdg-open; do
  printf '#!/bin/sh\nprintf "%s %%s\\n" "$1" >>"%s"\n' "$program" "$work/opened" >"$work/bin/$program"
  chmod +x "$work/bin/$program"
done
export PATH="$work/bin:$PATH"
printf 'root = "%s"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nlanguage = "de"\nfile_manager = "dateien"\n' \
  "$menu_folder" >"$config"

app_menu_focused() { app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }
opened() { cat "$work/opened" 2>/dev/null; }
# The app menu from the header's button, as a screen reader presses it: the pointer stays.
open_app_menu() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
    fail "the header's app-menu button cannot be pressed"
  wait_until app_menu_focused || { fail "the header's button opened no app menu with the keyboard"; report; }
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '
second_start
wait_menu shown "after a second start"
focus_menu

open_app_menu
read -r ax ay _ < <(window_box "$app_win")
xdotool key --window "$app_win" Escape
wait_until eval '[ -z "$(app_menu_window)" ]' || fail "Escape left the app menu open"
need_menu "after Escape in the app menu"
focus_menu

xdotool mousemove $((ax + 40)) $((ay + 14))
open_app_menu
xdotool key --window "$app_win" --delay 40 Down Down Return
wait_until prints opened || fail "Down, Down and Return in the app menu over the pointer at rest chose nothing to open"
[ "$(opened)" = "dateien $menu_folder" ] ||
  fail "Down, Down and Return in the app menu over the pointer at rest gave $(opened), not dateien $menu_folder"

kill -TERM "$pid"
wait_for_end
report
