#!/usr/bin/env bash
# A separate menu's own tray icon on the settings stage, with the real program under openbox:
# once the menu has its own picture and "Eigenes Tray-Symbol" is ticked on the Folder rules
# page, the stage's panel shows the picture beside the program's icon, also after the window
# closed and the program started again; the folder's icon chosen instead or the tick taken away
# takes it off the panel.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-menu-tray-icon
window_manager
own_session_bus
own_accessibility_bus

zenity_stand_in
mkdir -p "$HOME/Bilder"
square_png "$HOME/Bilder/Rot.png" ff0000 32
printf '%s\n' "$HOME/Bilder/Rot.png" >"$work/zenity.answer"
two_other_menus
printf 'close_on_focus_lost = false\n' >>"$config"
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
stage_red() { settings_pixels_near stage ff0000; }
# One icon of 16 px.
stage_shows_red() { [ "$(stage_red)" -ge 150 ]; }
stage_without_red() { [ "$(stage_red)" -lt 10 ]; }
open_eins() {
  press "page tab" "Ordner-Regeln"
  click_on "list item" "Eins"
  wait_until read_out_has "$(printf 'label\tRegeln für „Eins“\t')" || fail "the rules of Eins did not open"
}
choose_icon() {
  click_on "combo box" "Symbol"
  wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "$1" >/dev/null || fail "the icon choices did not open"
  click_on "list item" "$1"
}

start_settings_window
open_eins
choose_icon "Eigenes Bild"
wait_until config_value_is other_roots.0.icon_file "'icons/Rot.png'" || fail "the picture was not taken: $(config_value other_roots.0.icon_file)"
stage_without_red || fail "the stage shows the menu's picture before it has a tray icon: $(stage_red) red pixels"
click_on "check box" "Eigenes Tray-Symbol"
wait_until config_value_is other_roots.0.tray_icon True || fail "tray_icon: $(config_value other_roots.0.tray_icon)"
wait_until stage_shows_red || fail "the stage's panel does not show the menu's own tray icon: $(stage_red) red pixels"

reopen_settings_after_restart
wait_until stage_shows_red || fail "after the restart, the stage's panel does not show the menu's tray icon: $(stage_red) red pixels"

open_eins
choose_icon "Symbol des Ordners"
wait_until config_value_is other_roots.0.icon "'folder'" || fail "icon: $(config_value other_roots.0.icon)"
wait_until stage_without_red || fail "with the folder's icon the stage still shows the picture: $(stage_red) red pixels"
choose_icon "Eigenes Bild"
wait_until stage_shows_red || fail "the picture chosen back does not show on the stage: $(stage_red) red pixels"
click_on "check box" "Eigenes Tray-Symbol"
wait_until config_value_is other_roots.0.tray_icon False || fail "tray_icon after the second tick: $(config_value other_roots.0.tray_icon)"
wait_until stage_without_red || fail "without its tray icon the stage still shows the menu's picture: $(stage_red) red pixels"
report
