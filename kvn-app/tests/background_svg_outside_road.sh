#!/usr/bin/env bash
# An SVG drawing chosen as the menu's background picture, with the real program under openbox:
# one whose image names another file is said not to load and shows nothing of that file, in
# the thumbnail or on the stage, while "Entfernen" is still offered; a drawing that brings its
# own content shows.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display background-svg-outside
window_manager
own_session_bus
own_accessibility_bus

zenity_stand_in
mkdir -p "$HOME/Bilder"
magenta_png "$HOME/Bilder/Fremd.png" 64 40
cat >"$HOME/Bilder/Verweis.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="40"><image xlink:href="$HOME/Bilder/Fremd.png" width="64" height="40"/></svg>
SVG
cat >"$HOME/Bilder/Eigen.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="40"><rect width="64" height="40" fill="#ff00ff"/></svg>
SVG
sample_desktop
printf 'language = "de"\nclose_on_focus_lost = false\n' >"$config"
folder=$(dirname "$config")
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
choose_picture() {
  printf '%s\n' "$1" >"$work/zenity.answer"
  press "push button" "Bild wählen …"
}
magenta() { echo $(($(settings_pixels_near pages ff00ff) + $(settings_pixels_near stage ff00ff))); }
no_magenta() { [ "$(magenta)" -eq 0 ]; }
# The thumbnail and the stage's menu.
magenta_shown() { [ "$(magenta)" -gt 500 ]; }

start_settings_window
press "page tab" "Darstellung"
choose_picture "$HOME/Bilder/Verweis.svg"
wait_until config_setting_is background_image hintergrund.svg || fail "the drawing was not taken: $(config_setting background_image)"
wait_for_log '^Hintergrundbild nicht geladen \(.*hintergrund\.svg\): SVG mit Bild aus einer anderen Datei$'
holds_for 2 no_magenta || fail "the window shows the file the drawing names: $(magenta) magenta pixels"
read_out_has "$(printf 'push button\tEntfernen\t')" || fail "no \"Entfernen\" for the drawing that does not load"

choose_picture "$HOME/Bilder/Eigen.svg"
wait_until cmp -s "$HOME/Bilder/Eigen.svg" "$folder/hintergrund.svg" || fail "the second drawing was not copied"
wait_until magenta_shown || fail "the drawing with its own content does not show: $(magenta) magenta pixels"
report
