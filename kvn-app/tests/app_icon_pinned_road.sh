#!/usr/bin/env bash
# The app icon pinned to an own picture by the administrator's policy, with the real program
# under openbox and an X11 tray: a picture the user chooses by "Bild wählen …" is copied and
# shown at once in the page's preview, the window's logo and the stage, the pinned setting is
# not written into config.toml, and once the window closes the program starts again and its
# tray icon shows the new picture.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'app_icon = "custom"\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus

zenity_stand_in
mkdir -p "$HOME/Bilder"
square_png "$HOME/Bilder/Grün.png" 00ff00 64
printf '%s\n' "$HOME/Bilder/Grün.png" >"$work/zenity.answer"
sample_desktop
printf 'language = "de"\nclose_on_focus_lost = false\n' >"$config"
folder=$(dirname "$config")
square_png "$folder/app-symbol.png" ff0000 64

tray_shows() { [ "$(tray_pixels_near "$1")" -ge 100 ]; }
# The preview and the window's logo, 28 px each; the stage's tray icon and taskbar button.
window_shows_green() { [ "$(settings_pixels_near pages 00ff00)" -ge 1000 ] && [ "$(settings_pixels_near stage 00ff00)" -ge 300 ]; }

start_x11_tray
start_settings_window
wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(app_icon\)$'
wait_until tray_shows ff0000 || fail "the tray does not show the own picture at the start: $(tray_pixels_near ff0000) red pixels"

click_on "push button" "Bild wählen …"
wait_until cmp -s "$HOME/Bilder/Grün.png" "$folder/app-symbol.png" || fail "the chosen picture was not copied"
wait_until window_shows_green ||
  fail "the window does not show the chosen picture: $(settings_pixels_near pages 00ff00) green pixels on the pages, $(settings_pixels_near stage 00ff00) on the stage"
read_out | grep -qF "Das Bild ließ sich nicht lesen." && fail "the chosen picture is said to be unreadable"
config_setting_is app_icon - || fail "the pinned app_icon was written into config.toml: $(config_setting app_icon)"

close_settings
wait_for_restarted "$pid"
[ -n "$restarted" ] && [ "$restarted" != "$pid" ] || { fail "the program did not start again when the window closed"; report; }
wait_until tray_shows 00ff00 || fail "the tray does not show the chosen picture: $(tray_pixels_near 00ff00) green pixels"
report
