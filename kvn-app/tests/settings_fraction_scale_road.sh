#!/usr/bin/env bash
# The settings window at a fractional scale (Xft.dpi 168, 1.75 times) on a screen of
# 1920 x 1080 with a panel along its top, under openbox with its frame: closed and opened again
# and again, it comes back where it was closed, within the pixel the scale rounds to, and its
# frame stays inside the work area, also after it was pushed past the screen's corner. Put back
# by a corner rounded to logical pixels, it crept a few pixels to the left at every opening.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrdb dbus-daemon
need_python_xlib
own_display settings-fraction-scale 1920x1080
# Set before the window manager starts, as a desktop sets it: openbox's title then takes 28
# pixels, and the client's top edge under the panel has no logical coordinate.
echo 'Xft.dpi: 168' | xrdb -merge
window_manager
panel_along_top
own_session_bus
mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\n' "$HOME/Menü" >"$config"

# The frame's corner once openbox framed the window and it stands still: "x y".
settled_corner() {
  wait_until window_framed "$sw" || fail "openbox did not frame the settings window ($1)"
  last_window_box=""
  wait_until window_still "$sw"
  local x y w h l r t b
  read -r x y w h <<<"$(window_box "$sw")"
  read -r l r t b <<<"$(frame_extents "$sw")"
  [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 27 ] && [ $((x + w + r)) -le 1920 ] && [ $((y + h + b)) -le 1080 ] ||
    fail "the settings window ($1) stands out of the work area 0 27 1920 1053: client $x $y ${w}x$h, frame $l $r $t $b"
  corner="$((x - l)) $((y - t))"
}

start_settings_window
settled_corner "first opening"
for opening in second third fourth; do
  closed_at=$corner
  reopen_settings_in_same_program
  settled_corner "$opening opening"
  near_place "$corner" "$closed_at" || fail "the $opening opening puts the settings window at $corner, closed at $closed_at"
done

# Pushed by the window manager past the screen's top-left corner, closed and opened again: its
# frame comes back whole inside the work area.
xdotool windowmove "$sw" -150 -60
pushed() { [ "$(window_box "$sw" | awk '{print ($1 < 0 && $2 < 27)}')" = 1 ]; }
wait_until pushed || fail "the window manager did not push the settings window past the corner: $(window_box "$sw")"
reopen_settings_in_same_program
settled_corner "opening after it was pushed past the corner"

kill -TERM "$pid"
wait_for_end
report
