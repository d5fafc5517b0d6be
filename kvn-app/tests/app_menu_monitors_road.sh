#!/usr/bin/env bash
# The app menu of the header's button on a desktop of two monitors of 1280 x 800 side by side,
# the right one at twice the scale, with the real program: opened on the left monitor, then on
# the right one at twice the size; when the right monitor goes, the app menu opened on the left
# one has its first size again, its rows whole.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xrandr dbus-daemon
own_display app-menu-monitors 2560x800
side_by_side_monitors 1280 2
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_SCREEN_SCALE_FACTORS="1;2"

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nappear_at_mouse_location = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

has_app_menu() { [ -n "$(app_menu_window)" ]; }
no_app_menu() { [ -z "$(app_menu_window)" ]; }
open_at() {
  xdotool mousemove "$1" 200 key ctrl+super+m
  wait_menu shown "$2" || report
  focus_menu
}
# The app menu from the header's button, as a screen reader presses it: its size "W H".
app_menu_size() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
    { fail "$1: the header's app-menu button cannot be pressed"; report; }
  wait_until has_app_menu || { fail "$1: the header's button opened no app menu"; report; }
  local box last=""
  # Settled: the same size twice in a row.
  settled() { box=$(window_box "$(app_menu_window)" | cut -d' ' -f3-); [ "$box" = "$last" ] || { last=$box; return 1; }; }
  wait_until settled
  app_size=$box
}
close_all() {
  wait_popup_keys "$1" app_menu_window
  xdotool key Escape
  wait_until no_app_menu || fail "$1: Escape left the app menu open"
  focus_menu
  xdotool key Escape
  wait_menu hidden "$1"
  sleep 0.3  # a hot key within 150 ms of a close counts as the closing press
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^\[vorwärmen\] '

open_at 300 "on the left monitor"
app_menu_size "on the left monitor"
left_size=$app_size
close_all "closed on the left monitor"
read -r lw lh <<<"$left_size"

open_at 1290 "on the right monitor"
app_menu_size "on the right monitor"
[ "$app_size" = "$((2 * lw)) $((2 * lh))" ] || fail "on the right monitor the app menu is $app_size large, not twice $left_size"
close_all "closed on the right monitor"

# The right monitor goes: the toolkit moves the hidden app menu onto the left one.
xrandr --delmonitor M1 >/dev/null || { fail "xrandr did not take the right monitor away"; report; }
# Opened at the pointer where the right monitor was, once the program knows it gone, the menu
# stands on the left one.
on_left_monitor() {
  open_at 1290 "after the right monitor went"
  local mx mw
  read -r mx _ mw _ <<<"$(window_box "$win")"
  [ $((mx + mw)) -le 1280 ] && return 0
  xdotool key Escape
  wait_menu hidden "opened beyond the left monitor"
  sleep 0.3
  return 1
}
wait_until on_left_monitor || { fail "the menu does not open on the left monitor after the right one went"; report; }
app_menu_size "after the right monitor went"
[ "$app_size" = "$left_size" ] ||
  fail "after the right monitor went the app menu is $app_size large, not $left_size as on the left monitor before"

kill -TERM "$pid"
wait_for_end
report
