#!/usr/bin/env bash
# The header's button "Einstellungen und mehr" clicked again while its app menu is open, under
# a window manager that leaves the keyboard with the app menu on that click: the app menu
# closes, as a click elsewhere closes it, and the menu stays open with the keyboard; the next
# click opens the app menu again. It used to open anew at the same place at each click.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display app-menu-button-again
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
: >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\n' "$m" >"$config"

app_menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win" | head -n1; }
app_menu_focused() { app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }
menu_kept() { [ -n "$(menu_window)" ] && [ -z "$(app_menu_window)" ]; }

start_with_menu
read -r bx by bw bh <<<"$(wait_until box "push button" "Einstellungen und mehr")"
[ -n "${bh:-}" ] || { fail "no header button \"Einstellungen und mehr\""; report; }
click_button() { xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1; }

for round in 1 2; do
  click_button
  wait_until app_menu_focused || { fail "the button opened no app menu with the keyboard (round $round)"; report; }
  click_button
  wait_until prints_nothing app_menu_window || fail "the button clicked again left the app menu open (round $round)"
  holds_for 1 menu_kept || fail "the app menu came back, or the menu went, after the second click (round $round)"
  wait_until menu_has_keys || fail "the menu has not the keyboard after the app menu closed (round $round)"
  # Past the pause in which a click that closed the app menu does not open it again.
  sleep 0.4
done

kill -TERM "$pid"
wait_for_end
report
