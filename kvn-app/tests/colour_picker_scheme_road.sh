#!/usr/bin/env bash
# The colour picker of the Colours page, opened on the light desktop for the light background,
# stays on that colour while the desktop turns dark: a swatch picked then, and "Default"
# pressed then, show in its code field what the light background now holds, not the dark
# background's colour that the page has turned to; and they are stored for the light look.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
need_pyatspi
own_display picker-scheme
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
scheme_is 2
start_portal_stand_in
sample_desktop Projekte
printf 'language = "de"\n' >"$config"

code_shown() { read_out | awk -F'\t' '$1 == "text" && $2 == "Farbcode" {print $3}'; }
code_is() { [ "$(code_shown)" = "$1" ]; }
reads_of_scheme() { grep -c '"color-scheme"' "$portal_calls"; }

start_settings_window
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Farben || fail "no Colours page to choose"
click_on "push button" Hintergrund
wait_until code_is "#ffffff" || { fail "the picker of the light background shows $(code_shown)"; report; }

reads=$(reads_of_scheme)
desktop_scheme 1 || fail "no switch to the dark scheme sent"
read_again() { [ "$(reads_of_scheme)" -gt "$reads" ]; }
wait_until read_again || fail "the switch to the dark scheme was not read"

click_on "list item" "#ef4444"
wait_until config_setting_is color_background "#ef4444" ||
  fail "the swatch picked after the switch was not stored for the light look: $(grep 'background = ' "$config")"
config_setting_is color_dark_mode_background "" || config_setting_is color_dark_mode_background - ||
  fail "the dark background changed: $(grep 'dark_mode_background = ' "$config")"
wait_until code_is "#ef4444" || fail "after the swatch #ef4444 was picked the code field shows $(code_shown)"

click_on "push button" Standard
wait_until config_setting_is color_background "" || fail "Default did not reset the light background"
wait_until code_is "#ffffff" || fail "after Default the code field shows $(code_shown), not the light default #ffffff"

kill -TERM "$pid"
wait_for_end
report
