#!/usr/bin/env bash
# The colour picker's "Standard" button lies over the accent row of the Colours page. A press
# on it restores the colour, and the accent row under the open picker must not take the
# pointer for its own: no accent help text and no accent ring on the stage while the pointer
# rests on the button, nor once it has moved on inside the picker.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display picker-default-hint
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
sample_desktop Projekte
printf 'language = "de"\nappearance = "light"\n' >"$config"
start_settings_window
reads() { read_out | grep -qF -- "$1"; }
accent_hint='label	Blau: färbt die Auswahl, Knöpfe und Schalter'
no_accent_hint() { ! reads "$accent_hint"; }

focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Farben || fail "no Colours page"
wait_until reads "Akzentfarbe" || fail "the Colours page did not show"
click_on "push button" Hintergrund
wait_until reads "Farbcode" || { fail "the background's picker did not open"; report; }

# A colour of its own first, so that the button has something to restore.
click_on "text" "Farbcode"
xdotool key ctrl+a type '#00ff00'
xdotool key Return
wait_until config_setting_is color_background '#00ff00' || fail "the typed colour was not stored: $(config_setting color_background)"
no_accent_hint || fail "the accent's help shows before the button was pressed"

read -r bx by < <(/usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" Standard)
[ -n "${by:-}" ] || { fail "no Standard button in the picker"; report; }
xdotool mousemove "$bx" "$by" click 1
wait_until config_setting_is color_background '' || fail "Standard did not restore the colour: $(config_setting color_background)"
holds_for 2 no_accent_hint || fail "the accent row under the picker took the pointer: its help shows"
xdotool mousemove "$bx" $((by - 40))
holds_for 2 no_accent_hint || fail "the accent's help stays after the pointer moved on in the picker"
reads "Farbcode" || fail "the picker closed"

kill -TERM "$pid"
wait_for_end
report
