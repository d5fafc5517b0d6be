#!/usr/bin/env bash
# The settings window at twice the scale on a screen of 1920 x 1080 with a panel along its top,
# under openbox with its frame: the screen leaves it 960 logical pixels of width, less than the
# window's usual least width, and the window with its frame still stands inside the work area,
# also when opened a second time and after the user made it larger than the screen.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
need_python_xlib
own_display scaled-windows 1920x1080
window_manager
panel_along_top
own_session_bus
mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
export QT_SCALE_FACTOR=2

# The client area: x y width height; the frame: left right top bottom.
geometry() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
frame_of() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ','; }
framed() { [ -n "$(frame_of "$1")" ]; }
still() {
  local now
  now=$(geometry "$1")
  [ "$now" = "${last_geometry:-}" ] && return 0
  last_geometry=$now
  return 1
}
inside_work_area() {
  local x y w h l r t b
  read -r x y w h <<<"$(geometry "$sw")"
  read -r l r t b <<<"$(frame_of "$sw")"
  [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 27 ] && [ $((x + w + r)) -le 1920 ] && [ $((y + h + b)) -le 1080 ] && return 0
  fail "the settings window ($1) stands out of the work area 0 27 1920 1053: client $x $y ${w}x$h, frame $l $r $t $b"
}

start_settings_window
wait_until framed "$sw" || fail "openbox did not frame the settings window"
wait_until still "$sw"
inside_work_area "first opening"
settings_gone() { [ -z "$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null)" ]; }
# Closed by its frame's close button and opened again by a second start.
reopen() {
  /usr/bin/python3 "$tests/x11_close.py" "$sw"
  wait_until settings_gone || fail "the frame's close did not close the settings window"
  "$exe" --settings 2>>"$work/stderr.second" || fail "the second start's request failed"
  wait_settings_window
  wait_until framed "$sw" || fail "openbox did not frame the settings window again"
  last_geometry=""
  wait_until still "$sw"
}
reopen
inside_work_area "opened again"

# Made larger than the screen by the user, then closed: it comes back inside as well.
xdotool windowsize "$sw" 3000 3000
last_geometry=""
wait_until still "$sw"
reopen
inside_work_area "opened after it was made larger than the screen"

kill -TERM "$pid"
wait_for_end
report
