#!/usr/bin/env bash
# The settings window moved by the user between two monitors side by side, the right one at
# twice the scale, under openbox with its frame: it keeps its size as the user sees it, twice as
# many pixels on the right monitor, whole there, and position.toml keeps that size, so that a
# close and an opening, and a restart, bring it back as it was, on either monitor. It used to
# keep its pixels: on the right monitor its form was cut off to a quarter, and moved back it
# stayed twice as large.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrandr dbus-daemon
own_display settings-two-scales 4800x1400
side_by_side_monitors 2400 2
window_manager
own_session_bus
export QT_SCREEN_SCALE_FACTORS="1;2"

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menü" >"$config"

# Waits for the framed window to stand still.
settled() {
  wait_settings_window
  wait_until window_framed "$sw" || fail "openbox did not frame the settings window ($1)"
  last_window_box=""
  wait_until window_still "$sw"
}
size_of() { window_box "$sw" | awk '{print $3 " x " $4}'; }
sized() { [ "$(size_of)" = "$1" ]; }
twice() { awk '{print $1 * 2 " x " $3 * 2}' <<<"$1"; }
# Moves the window's frame to X Y and waits until it stands there at the size given.
move_window() {
  xdotool windowmove "$sw" "$1" "$2"
  wait_until sized "$3" || fail "moved to $1,$2 the settings window is $(size_of) pixels, not $3"
  last_window_box=""
  wait_until window_still "$sw"
}
saved_as() { [ "$(saved_window_size settings)" = "$1" ]; }
closed_saved() {
  wait_until saved_as "$own" || fail "closed $1, position.toml keeps the settings window at $(saved_window_size settings), not $own"
}

xdotool mousemove 300 300
start_settings_window
settled "first opening"
own=$(size_of)

move_window 2600 60 "$(twice "$own")"
close_settings
closed_saved "on the right monitor"
second_start --settings
settled "after a close on the right monitor"
sized "$(twice "$own")" || fail "the settings window came back on the right monitor at $(size_of), not $(twice "$own")"

kill -TERM "$pid"
wait_for_end
start_settings_window
settled "after a restart"
sized "$(twice "$own")" || fail "after a restart the settings window came back at $(size_of), not $(twice "$own")"

move_window 200 60 "$own"
close_settings
closed_saved "back on the left monitor"
second_start --settings
settled "after a close on the left monitor"
sized "$own" || fail "the settings window came back on the left monitor at $(size_of), not $own"

kill -TERM "$pid"
wait_for_end
report
