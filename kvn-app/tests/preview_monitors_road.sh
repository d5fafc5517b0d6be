#!/usr/bin/env bash
# The preview beside the menu on a desktop of two monitors of 1280 x 800 side by side, the
# right one at twice the scale (as a desktop sets it per monitor), with the real program: the
# menu opened at the pointer on the right monitor shows its preview right of it and inside that
# monitor; opened again on the left one, the preview follows it there, beside it again. When
# the right monitor goes after a preview there, the next one on the left has its own size again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xrandr dbus-daemon
own_display preview-monitors 2560x800
side_by_side_monitors 1280 2
window_manager --config-file /dev/null
own_session_bus
export QT_SCREEN_SCALE_FACTORS="1;2"

m="$work/menu"
mkdir -p "$m"
for name in Anton Berta; do printf 'Hallo %s\n' "$name" >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nappear_at_mouse_location = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

preview_window() { xdotool search --onlyvisible --name '^Vorschau: ' 2>/dev/null | head -n1; }
has_preview() { [ -n "$(preview_window)" ]; }
no_preview() { [ -z "$(preview_window)" ]; }
# The preview, opened by Space on the menu's last row, stands right of the menu (its gap at
# most 20 pixels) and inside the monitor from `left` to `right`, where the menu is; with a
# fourth argument "W H" it is that large.
preview_beside() {
  local left="$1" right="$2" what="$3" size="${4:-}" mx mw px pw
  read -r mx _ mw _ <<<"$(window_box "$win")"
  [ "$mx" -ge "$left" ] && [ $((mx + mw)) -le "$right" ] || fail "$what: the menu stands at x $mx, ${mw} wide"
  xdotool key End space
  wait_until has_preview || { fail "$what: Space showed no preview"; return 1; }
  settled() {
    local now
    now=$(window_box "$(preview_window)")
    [ "$now" = "${last:-}" ] && return 0
    last=$now
    return 1
  }
  last=""
  wait_until settled
  read -r px _ pw _ <<<"$(window_box "$(preview_window)")"
  [ "$px" -ge $((mx + mw)) ] && [ "$px" -le $((mx + mw + 20)) ] && [ $((px + pw)) -le "$right" ] ||
    fail "$what: the preview stands at x $px, ${pw} wide, beside a menu from $mx to $((mx + mw)) on the monitor from $left to $right"
  [ -z "$size" ] || [ "$(window_box "$(preview_window)" | cut -d' ' -f3-)" = "$size" ] ||
    fail "$what: the preview is $(window_box "$(preview_window)" | cut -d' ' -f3-) large, not $size"
  xdotool key space
  wait_until no_preview || fail "$what: Space did not close the preview"
}
open_at() {
  xdotool mousemove "$1" 200 key ctrl+super+m
  wait_menu shown "$2" || report
  focus_menu
  xdotool mousemove 5 5
}

start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^\[vorwärmen\] '
open_at 1290 "on the right monitor"
preview_beside 1280 2560 "on the right monitor"
xdotool key Escape
wait_menu hidden "closed on the right monitor"
sleep 0.3  # a hot key within 150 ms of a close counts as the closing press
open_at 300 "on the left monitor"
preview_beside 0 1280 "on the left monitor" "480 560"
xdotool key Escape
wait_menu hidden "closed on the left monitor"

# The right monitor goes after a preview there as wide as on the left: the window the toolkit
# moved onto the left monitor kept its size in pixels of twice the scale.
sleep 0.3
open_at 1282 "on the right monitor again"
preview_beside 1280 2560 "on the right monitor again" "960 800"
xdotool key Escape
wait_menu hidden "closed on the right monitor again"
xrandr --delmonitor M1 >/dev/null || { fail "xrandr did not take the right monitor away"; report; }
# Opened at the pointer where the right monitor was, once the program knows it gone, the menu
# stands on the left one.
on_left_monitor() {
  sleep 0.3
  open_at 1290 "after the right monitor went"
  local mx mw
  read -r mx _ mw _ <<<"$(window_box "$win")"
  [ $((mx + mw)) -le 1280 ] && return 0
  xdotool key Escape
  wait_menu hidden "opened beyond the left monitor"
  return 1
}
wait_until on_left_monitor || { fail "the menu does not open on the left monitor after the right one went"; report; }
xdotool key Escape
wait_menu hidden "closed after the right monitor went"
sleep 0.3
open_at 300 "on the left monitor after the right one went"
preview_beside 0 1280 "on the left monitor after the right one went" "480 560"

kill -TERM "$pid"
wait_for_end
report
