#!/usr/bin/env bash
# The settings window and the feedback window left open on one of four virtual desktops, on the
# second of two monitors, under openbox: asked for again from another desktop (a second start
# for the settings, Ctrl+B in the menu shown there for the feedback), each comes to the desktop
# in view with the keyboard, where it stood on the screen. They used to stay on the desktop left
# behind, raised there unseen, and the user saw nothing happen.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrandr dbus-daemon
own_display windows-desktop-in-view 2560x800
side_by_side_monitors 1280 2
window_manager --config-file /dev/null
xdotool set_num_desktops 4
own_session_bus

mkdir -p "$HOME/Menü"
: >"$HOME/Menü/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nappear_at_mouse_location = true\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$HOME/Menü" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

has_keys() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
# The window `id` (named `what`) shown on desktop `n` in view, with the keyboard, at `box`.
shown_here() {
  local id="$1" n="$2" what="$3" box="$4"
  wait_until window_viewable "$id" || fail "the $what is not in view on desktop $n; it is on desktop $(desktop_of "$id")"
  [ "$(desktop_of "$id")" = "$n" ] || fail "the $what is on desktop $(desktop_of "$id"), not on $n"
  in_view "$n" || fail "asking for the $what switched the view away from desktop $n"
  wait_until has_keys "$id" || fail "the $what on desktop $n has no keyboard"
  [ "$(window_box "$id")" = "$box" ] || fail "the $what moved from $box to $(window_box "$id")"
}
menu_at() {
  xdotool mousemove "$1" 300 key ctrl+super+m
  wait_menu shown "on desktop $2" || report
  focus_menu
}

start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '

# The settings window, opened from the menu's monitor on desktop 1.
view_desktop 1
menu_at 1700 1
xdotool key Escape
wait_menu hidden
second_start --settings
wait_settings_window
wait_until window_framed "$sw" || fail "openbox did not frame the settings window"
last_window_box=""
wait_until window_still "$sw"
settings_box=$(window_box "$sw")
view_desktop 3
wait_until window_out_of_view "$sw" || fail "the settings window stays in view on desktop 3"
second_start --settings
shown_here "$sw" 3 "settings window" "$settings_box"
close_settings

# The feedback window, opened from the menu on desktop 0.
view_desktop 0
menu_at 1700 0
xdotool key ctrl+b
wait_menu hidden "after Ctrl+B"
feedback() { xdotool search --name '^Feedback senden$' 2>/dev/null | head -n1; }
wait_until prints feedback || { fail "Ctrl+B showed no feedback window"; report; }
fw=$(feedback)
wait_until window_framed "$fw" || fail "openbox did not frame the feedback window"
last_window_box=""
wait_until window_still "$fw"
feedback_box=$(window_box "$fw")
view_desktop 2
menu_at 1700 2
xdotool key ctrl+b
wait_menu hidden "after Ctrl+B on desktop 2"
shown_here "$fw" 2 "feedback window" "$feedback_box"

kill -TERM "$pid"
wait_for_end
report
