#!/usr/bin/env bash
# The colour picker of the settings window's Colours page opened by Space on "Hintergrund" with
# the mouse at rest where its swatches come: Return keeps the colour in use, as a screen reader
# hears the picker open on it, and the pointer moved onto a swatch still highlights that one.
# The swatch that came under the still pointer took the highlight, and Return set the
# background to that green.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display colour-picker-still-pointer
window_manager
own_session_bus
listen_to_focus

mkdir -p "$work/menu"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\n' "$work/menu" >"$config"

green="#22c55e"
picker_open() { read_out_has "$(printf 'list item\t%s\t' "$green")"; }
picker_closed() { ! picker_open; }
told() { last_focused | tr '\t' ' '; }
background_not_green() { ! config_value_is color_background "'$green'"; }

start_settings_window
focus_settings
click_on "page tab" "Farben"
click_on "push button" "Hintergrund"
wait_until picker_open || { fail "the colour picker did not open"; report; }
read -r gx gy gw gh < <(box "list item" "$green")
xdotool key Escape
wait_until picker_closed || fail "Escape did not close the colour picker"
wait_until last_focused_is "push button" "Hintergrund" || fail "the keys are not back on Hintergrund: $(told)"

xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2))
xdotool key space
wait_until picker_open || { fail "Space on Hintergrund did not open the colour picker"; report; }
holds_for 1 last_focused_is "list item" Standard || fail "the picker opened by Space over the pointer at rest highlights: $(told), not Standard"
xdotool key Return
holds_for 1 background_not_green || fail "Return after the opening by Space set the background to the swatch under the pointer: $(config_value color_background)"
xdotool key Escape
wait_until picker_closed || fail "Escape did not close the colour picker"
wait_until last_focused_is "push button" "Hintergrund" || fail "the keys are not back on Hintergrund: $(told)"

# The pointer that moves onto a swatch highlights it.
xdotool key space
wait_until picker_open || fail "Space on Hintergrund did not open the colour picker again"
xdotool mousemove $((gx + gw / 2 + 2)) $((gy + gh / 2))
wait_until last_focused_is "list item" "$green" || fail "the pointer moved onto $green highlights: $(told)"
xdotool key Escape

kill -TERM "$pid"
wait_for_end
report
