#!/usr/bin/env bash
# The keyboard's row in a scrolled tall level, with the real program: the row's menu opened by
# the menu key stands at that row, and a pointer moved over other rows after the keys takes
# them, also where the list shows them one scroll above the keyboard's row (the pointer only
# counts as resting on the keyboard's own row).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
# A tall screen: the list of 40 rows scrolls by less than half its rows.
own_display scrolled-key-row 1280x1400
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for i in $(seq -w 1 40); do printf 'x\n' >"$m/Datei $i"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
centre_of() {
  local x y w h
  read -r x y w h < <(box 'list item' "$1") || return 1
  echo $((x + w / 2)) $((y + h / 2)) "$h"
}
wait_until prints centre_of 'Datei 02' || { fail "no row Datei 02"; report; }
read -r px top _ < <(centre_of 'Datei 01')
read -r _ second _ < <(centre_of 'Datei 02')
pitch=$((second - top))
# The pointer rests over the list while End selects Datei 40 and scrolls the list to its end.
xdotool mousemove "$px" "$top"
xdotool key End
wait_until row_selected 'Datei 40' || { fail "End did not select Datei 40"; report; }
settled() {
  local before
  before=$(centre_of 'Datei 40') && sleep 0.2 && [ "$(centre_of 'Datei 40')" = "$before" ]
}
wait_until settled || fail "the list did not come to rest after End"
read -r _ y40 _ < <(centre_of 'Datei 40')
scrolled=$((top + 39 * pitch - y40))
[ "$scrolled" -ge $((10 * pitch)) ] || { fail "End scrolled the list by $scrolled pixels only"; report; }
# The row the list shows one scroll (in whole rows) above Datei 40.
above=$(printf 'Datei %02d' $((40 - scrolled / pitch)))

# The row's menu by the menu key opens beside the row, at its height.
read -r rx ry rw rh < <(box 'list item' 'Datei 40')
xdotool key Menu
if wait_until one_popup; then
  read -r popup_x popup_y popup_w popup_h < <(window_box "$(popups)")
  { [ "$popup_y" -ge $((ry - 2)) ] && [ "$popup_y" -le $((ry + rh)) ]; } ||
    { [ $((popup_y + popup_h)) -ge "$ry" ] && [ $((popup_y + popup_h)) -le $((ry + rh + 2)) ]; } ||
    fail "the row's menu by the menu key opened at $popup_x,$popup_y (${popup_w}x$popup_h), not at the height of its row ($rx $ry $rw $rh)"
  wait_popup_keys "the row's menu by the menu key"
  xdotool key Escape
  wait_until no_popup || fail "Escape did not close the row's menu"
else
  fail "the menu key opened no row's menu"
fi
need_menu "after the row's menu"
wait_until menu_has_keys || focus_menu

# The pointer moved to and fro over that row, then onto the next one: that row is the
# pointer's now.
read -r px py _ < <(centre_of "$above") || { fail "$above is not in view after End"; report; }
xdotool mousemove "$px" "$py"
for k in $(seq 12); do xdotool mousemove "$px" $((py + k % 2)); done
xdotool mousemove "$px" $((py + pitch))
next=$(printf 'Datei %02d' $((10#${above#Datei } + 1)))
wait_seconds=10 wait_until row_selected "$next" ||
  fail "the pointer moved over $above and onto $next did not take that row: $(row_selected 'Datei 40' && echo 'Datei 40 stays selected')"

kill -TERM "$pid"
wait_for_end
report
