#!/usr/bin/env bash
# The shown menu on a desktop of two monitors of 1280 x 800 side by side at the same scale,
# with the real program: opened at the pointer on the right monitor, a sub-level open and a
# preview beside it; when the right monitor goes, the menu with its sub-level and the preview
# stand wholly on the left one, as an opening there would put them. The window manager alone
# left a strip of the menu at the left monitor's edge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xrandr dbus-daemon
own_display menu-monitor-gone 2560x800
side_by_side_monitors 1280 2
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m/Ordner"
printf 'Hallo Anton\n' >"$m/Ordner/Anton.txt"
printf 'x\n' >"$m/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nappear_at_mouse_location = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

preview_window() { xdotool search --onlyvisible --name '^Vorschau: ' 2>/dev/null | head -n1; }
has_preview() { [ -n "$(preview_window)" ]; }
# The menu window's width once it holds two levels: wider than at its first opening.
two_levels() { [ "$(window_box "$win" | awk '{print $3}')" -gt "$first_width" ]; }
# Whether a window's box lies within the screen columns from `left` to `right`.
within() {
  local x w
  read -r x _ w _ <<<"$(window_box "$1")"
  [ -n "$x" ] && [ "$x" -ge "$2" ] && [ $((x + w)) -le "$3" ]
}
on_left_monitor() { within "$win" 0 1280 && within "$(preview_window)" 0 1280; }

start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^\[vorwärmen\] '
xdotool mousemove 1300 200 key ctrl+super+m
wait_menu shown "on the right monitor" || report
focus_menu
xdotool mousemove 1290 790
first_width=$(window_box "$win" | awk '{print $3}')
within "$win" 1280 2560 || fail "the menu opened at $(window_box "$win"), not on the right monitor"
xdotool key Home Right
wait_until two_levels || fail "Right on the folder opened no sub-level: $(window_box "$win")"
xdotool key Home space
wait_until has_preview || { fail "Space showed no preview"; report; }
within "$(preview_window)" 1280 2560 || fail "the preview opened at $(window_box "$(preview_window)"), not on the right monitor"

xrandr --delmonitor M1 >/dev/null || { fail "xrandr did not take the right monitor away"; report; }
wait_until on_left_monitor ||
  fail "after the right monitor went the menu stands at $(window_box "$win") and the preview at $(window_box "$(preview_window)"), not on the left monitor 0 to 1280"
menu_shown || fail "the menu closed when the right monitor went"
two_levels || fail "the sub-level closed when the right monitor went: $(window_box "$win")"

kill -TERM "$pid"
wait_for_end
report
