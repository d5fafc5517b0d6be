#!/usr/bin/env bash
# A row's context menu open in one additional menu when the other is asked for: the context
# menu goes with the menu it belongs to, and the keys stay with the menu now shown; left open, a
# choice in it acted on the row of the other menu in its place.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display other-menu-context-menu
window_manager
own_session_bus
own_accessibility_bus

two_other_menus
start_with_menu
second_start --task menu:0
wait_until rows_are 'eins.txt|' || { fail "the first menu does not show: $(rows)"; report; }
focus_menu

# The row's own context menu, then the other menu by a second start.
read -r x y < <(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" eins.txt)
[ -n "${y:-}" ] || { fail "no row eins.txt"; report; }
xdotool mousemove "$x" "$y" click 3
wait_until one_popup || { fail "the row's context menu did not open"; report; }
second_start --task menu:1
wait_until rows_are 'zwei.txt|' || fail "the second menu does not show: $(rows)"
wait_until no_popup || fail "the first menu's context menu stays open over the second"
wait_until menu_has_keys || fail "the second menu has no keyboard after the context menu went"

kill -TERM "$pid"
wait_for_end
report
