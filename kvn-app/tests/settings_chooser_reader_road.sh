#!/usr/bin/env bash
# A screen reader hears the chosen card of the settings window's picture choosers: Tab onto the
# menu styles, the colour presets, the theme tabs or the accent swatches hands the focus to the
# chosen one as a checked radio button, and an arrow key's choice is heard as the next one,
# checked, rather than a nameless group whose choice nobody tells.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-chooser-reader
window_manager
own_session_bus
listen_to_focus

mkdir -p "$work/menu"
printf 'root = "%s"\nlanguage = "de"\n' "$work/menu" >"$config"

radio_states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "radio button" "$1" 2>/dev/null; }
heard() { [ "$(last_focused)" = "$(printf 'radio button\t%s' "$1")" ]; }
checked_and_focused() { radio_states "$1" | grep -qw checked && radio_states "$1" | grep -qw focused; }
# After KEY: the radio button NAME is the focus a screen reader was told last, and it says it is
# checked and focused.
hears() {
  xdotool key "$1"
  wait_until heard "$2" || fail "$1 in the $3: a screen reader was last told of: $(last_focused | tr '\t' ' '), not $2"
  wait_until checked_and_focused "$2" || fail "$1 in the $3: $2 reads: $(radio_states "$2")"
}

start_settings_window
focus_settings
click_on "page tab" "Darstellung"
hears Tab Karten "style cards"
hears Right Glas "style cards"
wait_until config_setting_is menu_style glass || fail "Right chose no Glass style: $(config_setting menu_style)"
hears Left Karten "style cards"

click_on "page tab" "Farben"
hears Tab Standard "colour presets"
hears Tab Automatisch "theme tabs"
hears Right Hell "theme tabs"
hears Tab Blau "accent swatches"
hears Right Lila "accent swatches"
# Back to the presets over the section's reset button, which the changes brought; the new accent
# left them without a current preset, so the first tile has the focus until an arrow chooses.
hears shift+Tab Hell "theme tabs"
xdotool key shift+Tab
reset_heard() { [ "$(last_focused)" = "$(printf 'push button\tFarben: Zurücksetzen')" ]; }
wait_until reset_heard || fail "Shift+Tab from the theme: a screen reader was last told of: $(last_focused | tr '\t' ' ')"
xdotool key shift+Tab
wait_until heard Standard || fail "Shift+Tab to the presets: a screen reader was last told of: $(last_focused | tr '\t' ' ')"
hears Right Standard "colour presets"
hears Right Retro "colour presets"
report
