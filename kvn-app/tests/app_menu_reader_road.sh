#!/usr/bin/env bash
# The app menu as a screen reader follows it: opened from the header's button, each row the
# arrow keys highlight is the focused element, so that the reader names it; after Escape the
# menu has the keys again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display app-menu-reader
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
: >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\n' "$m" >"$config"

app_menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win" | head -n1; }
app_menu_focused() { app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }
# Whether the app menu's row of that role and label is the focused element.
row_focused() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "$1" "$2" 2>/dev/null | grep -qw focused; }

start_with_menu
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
  fail "the header's app-menu button cannot be pressed"
wait_until app_menu_focused || { fail "the header's button opened no app menu with the keyboard"; report; }

# Its first rows: the pin option, then the folder.
xdotool key Down
wait_until row_focused "check box" "Anheften" ||
  fail "Down highlighted the pin row, but a screen reader reads it: $(/usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "Anheften")"
xdotool key Down
wait_until row_focused "menu item" "Ordner im Dateimanager öffnen" ||
  fail "Down highlighted the folder row, but a screen reader reads it: $(/usr/bin/python3 "$tests/atspi_states.py" Korvelin "menu item" "Ordner im Dateimanager öffnen")"
row_focused "check box" "Anheften" && fail "the pin row stays focused after the next Down"

xdotool key Escape
wait_until prints_nothing app_menu_window || fail "Escape left the app menu open"
wait_until menu_has_keys || fail "after Escape the menu has not the keyboard"

kill -TERM "$pid"
wait_for_end
report
