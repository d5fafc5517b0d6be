#!/usr/bin/env bash
# The light look chosen under the sample menu on the Colours page while the desktop is dark:
# an accent colour chosen then, and the desktop switching light and back, keep the window light;
# another page gives the window back to the desktop's dark look.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
need_pyatspi
own_display scheme-preview
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
scheme_is 1
start_portal_stand_in
sample_desktop
printf 'language = "de"\n' >"$config"

# The settings window's most frequent colour below its top rows: its page and sidebar.
window_fill() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 "$tests/png_pixels.py" "$work/window.png" common:60 | sed -n 2p
}
window_light() { local c; c=$(window_fill) && [ $((16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2})) -gt 600 ]; }
window_dark() { local c; c=$(window_fill) && [ $((16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2})) -lt 200 ]; }
# Pixels of the window near one colour: a purple accent shows on the chosen page's entry.
shows_colour() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null || return 1
  [ "$(/usr/bin/python3 "$tests/png_pixels.py" "$work/window.png" "near:$1" | sed -n 2p)" -gt 200 ]
}
# The place of the last showing element of that role and name: the preview's tab comes after
# the Colours page's own tab of the same name.
last_place() {
  /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null |
    awk -F'\t' -v role="$1" -v name="$2" '$1 == role && $2 == name {split($3, b, " "); at = (b[1] + b[3] / 2) " " (b[2] + b[4] / 2)} END {if (at == "") exit 1; print at}'
}

start_settings_window
wait_until window_dark || fail "the settings window does not follow the dark desktop: $(window_fill)"
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Farben || fail "no Colours page"
wait_until read_out_has "panel	Vorschau	" || fail "no light and dark preview under the sample"
at=$(wait_until last_place "radio button" Hell) || { fail "no light tab in the preview"; report; }
# shellcheck disable=SC2086
xdotool mousemove $at click 1
wait_until window_light || fail "the light preview did not show: $(window_fill)"

wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "radio button" Lila || fail "no purple accent"
wait_until config_setting_is accent_color purple || fail "the accent did not reach config.toml"
# Light purple on the Colours page's entry: the window drew the new accent in the light look.
wait_until shows_colour af52de ||
  fail "the window went back to the desktop's dark look after the accent changed: $(window_fill)"

# Each switch asked for again by the program before the next one.
scheme_reads() { grep -c '"color-scheme"' "$portal_calls"; }
reads_above() { [ "$(scheme_reads)" -gt "$1" ]; }
for scheme in 2 1; do
  reads=$(scheme_reads)
  desktop_scheme "$scheme" || fail "no switch to scheme $scheme sent"
  wait_until reads_above "$reads" || fail "the switch to scheme $scheme was not read"
done
holds_for 2 window_light || fail "the light preview did not hold while the desktop switched: $(window_fill)"

wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Allgemein || fail "no General page"
wait_until window_dark || fail "the window did not go back to the desktop's dark look: $(window_fill)"

kill -TERM "$pid"
wait_for_end
report
