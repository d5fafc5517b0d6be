#!/usr/bin/env bash
# "Menü öffnen" in the app menu of an additional menu shows the main menu in its place, with the
# keyboard, as "Menü „Zwei“ öffnen" there shows the other additional menu; the row closed the
# menu instead, and nothing showed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display other-menu-app-menu-main
window_manager
own_session_bus
own_accessibility_bus

two_other_menus
: >"$HOME/Menü/haupt.txt"
printf 'close_on_focus_lost = false\nclose_delay_ms = 5000\n' >>"$config"
start_with_menu

app_menu_focused() { local app_win; app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }
# Chooses the row of the shown menu's app menu, as a user clicks it.
choose_in_app_menu() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
    { fail "the header's app-menu button cannot be pressed ($2)"; return 1; }
  wait_until app_menu_focused || { fail "no app menu ($2)"; return 1; }
  click_on "menu item" "$1"
}
# The menu shown, with these rows and the keyboard.
shows() { menu_shown && rows_are "$1" && menu_has_keys; }

for round in 1 2; do
  second_start --task menu:0
  wait_until shows 'eins.txt|' || { fail "the menu Eins does not show (round $round): $(rows)"; report; }
  choose_in_app_menu "Menü öffnen" "round $round" || report
  wait_until shows 'haupt.txt|' ||
    fail "„Menü öffnen“ in the menu Eins did not show the main menu (round $round): shown $(menu_shown && echo yes || echo no), rows $(rows)"
  # The main menu's app menu leads back to an additional menu.
  menu_shown || second_start
  choose_in_app_menu "Menü „Zwei“ öffnen" "round $round" || report
  wait_until shows 'zwei.txt|' || fail "„Menü „Zwei“ öffnen“ in the main menu did not show Zwei (round $round): $(rows)"
done

kill -TERM "$pid"
wait_for_end
report
