#!/usr/bin/env bash
# The app menu's shortcuts with the real program: the row "Ordner im Dateimanager öffnen" and
# Ctrl+O in the open menu both open the menu's folder in the file manager of the settings, and
# Ctrl+"," in the open app menu opens the settings window as its row does.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
own_display app-menu-keys
own_session_bus
own_accessibility_bus

menu_folder="$work/menu"
mkdir -p "$menu_folder/Alpha"
: >"$menu_folder/Anton.txt"
# The file manager of the settings and the desktop's opener note what they were given.
mkdir -p "$work/bin"
for program in dateien xdg-open; do
  printf '#!/bin/sh\nprintf "%s %%s\\n" "$1" >>"%s"\n' "$program" "$work/opened" >"$work/bin/$program"
  chmod +x "$work/bin/$program"
done
export PATH="$work/bin:$PATH"
printf 'root = "%s"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nlanguage = "de"\nfile_manager = "dateien"\n' \
  "$menu_folder" >"$config"

window_manager --config-file /dev/null
press() { xdotool key --window "$win" --delay 40 "$@"; }
# The app menu's window: the other window of the program's title, once it has the keyboard.
app_menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win" | head -n1; }
app_menu_focused() { app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }
opened() { cat "$work/opened" 2>/dev/null; }
# The app menu from the header's button, as a screen reader presses it.
open_app_menu() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
    fail "the header's app-menu button cannot be pressed"
  wait_until app_menu_focused || fail "the header's button opened no app menu with the keyboard"
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '
second_start
wait_menu shown "after a second start"
focus_menu

# The row: pin, then the folder.
open_app_menu
xdotool key --window "$app_win" --delay 40 Down Down Return
wait_until test -s "$work/opened" || fail "the row \"Ordner im Dateimanager öffnen\" opened nothing"
row_opened=$(opened)
[ "$row_opened" = "dateien $menu_folder" ] ||
  fail "the row \"Ordner im Dateimanager öffnen\" gave $row_opened, not the settings' file manager $menu_folder"
: >"$work/opened"

# The key, in the open menu.
wait_menu shown "after the app menu closed"
focus_menu
press ctrl+o
wait_until test -s "$work/opened" ||
  fail "Ctrl+O opened nothing; the row \"Ordner im Dateimanager öffnen\" opens $row_opened"
[ "$(opened)" = "$row_opened" ] ||
  fail "Ctrl+O opened $(opened); the row \"Ordner im Dateimanager öffnen\" opens $row_opened"

# Ctrl+"," in the open app menu.
focus_menu
open_app_menu
xdotool key --window "$app_win" --delay 40 ctrl+comma
wait_settings_window || fail "Ctrl+\",\" in the open app menu opened no settings window"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
