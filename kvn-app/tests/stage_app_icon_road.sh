#!/usr/bin/env bash
# The app icon's own picture on the settings stage, with the real program under openbox: the
# sample panel's tray icon and taskbar button show the picture once it is chosen, again after
# the window is closed and the program started again, and the built-in icon once "Standard" is
# chosen back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-app-icon
window_manager
own_session_bus
own_accessibility_bus

zenity_stand_in
mkdir -p "$HOME/Bilder"
square_png "$HOME/Bilder/Grünes Symbol.png" 00ff00 64
printf '%s\n' "$HOME/Bilder/Grünes Symbol.png" >"$work/zenity.answer"
sample_desktop
printf 'language = "de"\nclose_on_focus_lost = false\n' >"$config"
folder=$(dirname "$config")

stage_green() { settings_pixels_near stage 00ff00; }
# The tray icon and the taskbar button, 16 px each: several hundred pixels.
stage_shows_picture() { [ "$(stage_green)" -ge 300 ]; }
stage_without_picture() { [ "$(stage_green)" -lt 20 ]; }

start_settings_window
stage_without_picture || fail "the stage shows green before a picture was chosen: $(stage_green) pixels"
click_on "combo box" "Symbol"
wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Eigenes Bild" >/dev/null ||
  fail "the icon choices did not open"
click_on "list item" "Eigenes Bild"
wait_until test -f "$folder/app-symbol.png" || fail "the chosen picture was not copied: $(ls "$folder")"
wait_until stage_shows_picture || fail "the stage's tray and taskbar do not show the chosen picture: $(stage_green) green pixels"

# The new icon takes the tray when the window closes: the program starts again.
reopen_settings_after_restart
wait_until stage_shows_picture || fail "after the restart, the stage does not show the chosen picture: $(stage_green) green pixels"

click_on "combo box" "Symbol"
wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Standard" >/dev/null ||
  fail "the icon choices did not open again"
click_on "list item" "Standard"
wait_until config_setting_is app_icon standard || fail "app_icon after Standard: $(config_setting app_icon)"
wait_until stage_without_picture || fail "with Standard the stage still shows the picture: $(stage_green) green pixels"
report
