#!/usr/bin/env bash
# The feedback window moved by the user between two monitors side by side, the right one at twice
# the scale, under openbox with its frame: it keeps its size as the user sees it, twice as many
# pixels on the right monitor, and position.toml keeps that size, so that a close and an opening
# bring it back as it was, on either monitor. It used to keep its pixels: on the right monitor
# it showed a quarter of its form (no message field, no Send button), was saved at half its size
# and came back at its least one, and moved back it stayed twice as large, saved so.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrandr dbus-daemon
own_display feedback-two-scales 2560x1200
side_by_side_monitors 1280 2
window_manager
own_session_bus
export QT_SCREEN_SCALE_FACTORS="1;2"

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menü" >"$config"

form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
# Waits for the framed window to stand still; its id in $fwin.
settled_form() {
  wait_until prints form_window || { fail "no feedback window ($1)"; report; }
  fwin=$(form_window)
  wait_until window_framed "$fwin" || fail "openbox did not frame the feedback window ($1)"
  last_window_box=""
  wait_until window_still "$fwin"
}
size_of() { window_box "$fwin" | awk '{print $3 " x " $4}'; }
sized() { [ "$(size_of)" = "$1" ]; }
open_form() {
  second_start --task feedback
  settled_form "$1"
}
# Moves the window's frame to X Y and waits until it stands there at the size given.
move_form() {
  xdotool windowmove "$fwin" "$1" "$2"
  wait_until sized "$3" || fail "moved to $1,$2 the feedback window is $(size_of) pixels, not $3"
  last_window_box=""
  wait_until window_still "$fwin"
}
saved_as() { [ "$(saved_window_size feedback)" = "$1" ]; }
close_form() {
  /usr/bin/python3 "$tests/x11_close.py" "$fwin"
  wait_until prints_nothing form_window || { fail "the feedback window did not close ($1)"; report; }
  wait_until saved_as "460 x 495" || fail "closed $1, position.toml keeps the feedback window at $(saved_window_size feedback)"
}

xdotool mousemove 300 300
start_program
wait_for_log "$all_stages" || report
open_form "first opening"
sized "460 x 495" || fail "the feedback window opened on the left monitor at $(size_of)"

move_form 1500 60 "920 x 990"
close_form "on the right monitor"
open_form "after a close on the right monitor"
sized "920 x 990" || fail "the feedback window came back on the right monitor at $(size_of), not 920 x 990"

move_form 200 60 "460 x 495"
close_form "back on the left monitor"
open_form "after a close on the left monitor"
sized "460 x 495" || fail "the feedback window came back on the left monitor at $(size_of), not 460 x 495"

kill -TERM "$pid"
wait_for_end
report
