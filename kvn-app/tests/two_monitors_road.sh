#!/usr/bin/env bash
# The settings window at twice the scale on a desktop of two monitors of 1920 x 1080 side by
# side, under openbox with its frame: each monitor leaves it 960 logical pixels of width, less
# than its usual least width, and the window with its frame stands inside the monitor it opens
# on; moved by the user onto the right monitor, closed and opened again, it comes back inside
# that one, not past the screen's right edge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrandr dbus-daemon
need_python_xlib
own_display two-monitors 3840x1080
side_by_side_monitors 1920 2
window_manager
own_session_bus
mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
export QT_SCALE_FACTOR=2

# The settings window's frame inside the monitor that starts at x `left` (1920 wide).
inside_monitor() {
  local left="$1" x y w h l r t b
  read -r x y w h <<<"$(window_box "$sw")"
  read -r l r t b <<<"$(frame_extents "$sw")"
  [ $((x - l)) -ge "$left" ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le $((left + 1920)) ] &&
    [ $((y + h + b)) -le 1080 ] && return 0
  fail "the settings window ($2) stands out of the monitor $left 0 1920 1080: client $x $y ${w}x$h, frame $l $r $t $b"
}
settled() {
  wait_until window_framed "$sw" || fail "openbox did not frame the settings window"
  last_window_box=""
  wait_until window_still "$sw"
}

# The window opens first on the monitor of the pointer.
xdotool mousemove 400 300
start_settings_window
settled
inside_monitor 0 "first opening, on the left monitor"

# Moved onto the right monitor by the user, closed by its frame and asked for again.
xdotool windowmove "$sw" 1930 40
moved() { [ "$(window_box "$sw" | awk '{print ($1 >= 1920)}')" = 1 ]; }
wait_until moved || fail "the settings window did not go onto the right monitor: $(window_box "$sw")"
settled
reopen_settings_in_same_program
settled
inside_monitor 1920 "opened again after the move onto the right monitor"

kill -TERM "$pid"
wait_for_end
report
