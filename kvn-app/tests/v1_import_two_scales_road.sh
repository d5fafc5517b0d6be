#!/usr/bin/env bash
# The version-1 import window moved by the user between two monitors side by side, the right
# one at twice the scale, under openbox with its frame: it keeps its size as the user sees it,
# twice as many pixels on the right monitor, and moved back its own size again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/v1_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrandr
own_display v1-import-two-scales 2560x1200
side_by_side_monitors 1280 2
window_manager
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
export QT_SCREEN_SCALE_FACTORS="1;2"
export COMPUTERNAME=BUERO

mkdir -p "$HOME/Dropbox/Menü" "$HOME/Dropbox/Apps/Korvelin"
v1_settings_file "$HOME/Dropbox/Apps/Korvelin/user-BUERO.config" 'PathDirectory=D:\Dropbox\Menü' \
  'CurrentCultureInfoName=de-DE'

question_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | head -n1; }
size_of() { window_box "$qw" | awk '{print $3 " x " $4}'; }
sized() { [ "$(size_of)" = "$1" ]; }
move_window() {
  xdotool windowmove "$qw" "$1" "$2"
  wait_until sized "$3" || fail "moved to $1,$2 the import window is $(size_of) pixels, not $3"
  last_window_box=""
  wait_until window_still "$qw"
}

xdotool mousemove 300 300
start_program
wait_until prints question_window || { fail "no import window"; report; }
qw=$(question_window)
wait_until window_framed "$qw" || fail "openbox did not frame the import window"
last_window_box=""
wait_until window_still "$qw"
own=$(size_of)
double=$(awk '{print $1 * 2 " x " $3 * 2}' <<<"$own")

move_window 1500 60 "$double"
move_window 200 60 "$own"

kill -TERM "$pid"
wait_for_end
report
