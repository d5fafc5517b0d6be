#!/usr/bin/env bash
# Two monitors side by side under openbox, the menu not shown since the start and the pointer on
# the right monitor: the settings window and the feedback window that the tray's entries open
# stand on the right monitor, where the user is. They used to open on the left one, where the
# hidden menu window stood.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrandr dbus-daemon
need_python_xlib
. "$tests/tray_support.sh"
side_by_side_monitors 640 2
window_manager
mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

feedback_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
# The window $1, once framed and still, wholly on the right monitor (what: $2).
on_right_monitor() {
  local x y w h l r t b
  wait_until window_framed "$1" || fail "openbox did not frame the $2"
  last_window_box=""
  wait_until window_still "$1"
  read -r x y w h <<<"$(window_box "$1")"
  read -r l r t b <<<"$(frame_extents "$1")"
  [ $((x - l)) -ge 640 ] && [ $((x + w + r)) -le 1280 ] ||
    fail "with the pointer on the right monitor (640 to 1280) the $2 opened at $x $y ${w}x$h, frame $l $r $t $b"
}

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
item_name=$(tray_item 1)
xdotool mousemove 960 400

tray click "$item_name" "Einstellungen …" || fail "the tray menu has no settings entry"
wait_settings_window
on_right_monitor "$sw" "settings window from the tray"
close_settings

tray click "$item_name" "Feedback senden …" || fail "the tray menu has no feedback entry"
wait_until prints feedback_window || { fail "the tray's entry opened no feedback window"; report; }
on_right_monitor "$(feedback_window)" "feedback window from the tray"

kill -TERM "$pid"
wait_for_end
report
