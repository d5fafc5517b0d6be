#!/usr/bin/env bash
# A colour preset pointed at on the Colours page, while the administrator's policy pins the
# menu's background: the stage shows the preset as a click applies it, with the pinned
# background, not the preset's own; the click then shows the same. The program reads only
# the system's policy file; the test lays its own into a private mount namespace (an overlay
# on /etc), then maps back to its own user.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'color_background = "#112233"\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display preset-hover-pinned
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\n' >"$config"
start_settings_window
wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(color_background\)$'
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Farben || fail "no Colours page to choose"
wait_until read_out_has "label	Akzentfarbe	" || fail "the Colours page did not show"

# The sample menu's background fills thousands of the stage's pixels; the preset "Papier"
# has a light background of its own (#fbf6ea).
pinned_shown() { [ "$(settings_pixels_near stage 112233)" -gt 2000 ]; }
paper_shown() { [ "$(settings_pixels_near stage fbf6ea)" -gt 2000 ]; }
wait_until pinned_shown || fail "the stage does not show the pinned background: $(settings_pixels_near stage 112233) pixels"

point=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "radio button" Papier) || fail "no preset Papier"
# shellcheck disable=SC2086
xdotool mousemove $point
# The preset's accent (orange) on the page list: the pointing is taken.
accent_shown() { [ "$(settings_pixels_near pages ff9500)" -gt 50 ]; }
wait_until accent_shown || fail "pointing at the preset Papier shows nothing of it"
paper_shown && fail "pointing at the preset Papier shows its own background, which the policy pins: $(settings_pixels_near stage fbf6ea) pixels"
pinned_shown || fail "pointing at the preset Papier hides the pinned background: $(settings_pixels_near stage 112233) pixels"

xdotool click 1
wait_until config_setting_is accent_color orange || fail "the click did not apply the preset: $(config_setting accent_color)"
pinned_shown || fail "after the click the stage does not show the pinned background"
paper_shown && fail "after the click the stage shows the preset's background"
report
