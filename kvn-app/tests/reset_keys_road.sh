#!/usr/bin/env bash
# A section's reset in the settings window by the keyboard alone, with the real program: Return
# on the head's "Zurücksetzen" puts the section back to its defaults and leaves the keyboard on
# the same place, now "Rückgängig", so that Space right after it brings the user's values back;
# as a screen reader follows the focus (AT-SPI on a bus of the test's own).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display reset-keys
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menu"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\nappear_at_mouse_location = true\n' "$HOME/Menu" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings --page 4
wait_for_log "$all_stages" || report
wait_settings_window
focus_settings
has_focus() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "$1" "$2" 2>/dev/null | grep -qw focused; }

# The keyboard to the Position section's first switch, then back one step to its head's reset.
click_on "check box" "An der Mausposition öffnen"
wait_until config_setting_is appear_at_mouse_location false || fail "the click did not switch the setting off"
xdotool key space
wait_until config_setting_is appear_at_mouse_location true || fail "Space did not switch the setting on again"
xdotool key shift+Tab
wait_until has_focus "push button" "Position: Zurücksetzen" || { fail "Shift+Tab did not reach the section's reset"; report; }

xdotool key Return
wait_until config_setting_is appear_at_mouse_location false ||
  fail "Return on the reset kept appear_at_mouse_location at $(config_setting appear_at_mouse_location)"
wait_seconds=10 wait_until has_focus "push button" "Position: Rückgängig" ||
  fail "after the reset the keyboard is not on the section's undo"
xdotool key space
wait_seconds=10 wait_until config_setting_is appear_at_mouse_location true ||
  fail "Space right after the reset did not bring the setting back: $(config_setting appear_at_mouse_location)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
