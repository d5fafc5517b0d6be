#!/usr/bin/env bash
# A separate menu's own picture named like a variable ("Bild $USER.png") chosen on the Folder
# rules page with the real program under openbox, with its own tray icon: config.toml reads
# the copy's stored name through its variables, so the copy's name keeps none and the stage's
# panel shows the picture after a restart too, not another file ("Bild anna.png") or none.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display menu-icon-variable-name
window_manager
own_session_bus
own_accessibility_bus

export USER=anna
zenity_stand_in
mkdir -p "$HOME/Bilder"
square_png "$HOME/Bilder/Bild \$USER.png" ff0000 32
printf '%s\n' "$HOME/Bilder/Bild \$USER.png" >"$work/zenity.answer"
two_other_menus
printf 'close_on_focus_lost = false\n' >>"$config"
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
stage_red() { settings_pixels_near stage ff0000; }
stage_shows_red() { [ "$(stage_red)" -ge 150 ]; }
stored_icon() { config_value other_roots.0.icon_file; }
icon_stored() { [ "$(stored_icon)" != None ]; }

start_settings_window
press "page tab" "Ordner-Regeln"
click_on "list item" "Eins"
wait_until read_out_has "$(printf 'label\tRegeln für „Eins“\t')" || fail "the rules of Eins did not open"
click_on "combo box" "Symbol"
wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Eigenes Bild" >/dev/null ||
  fail "the icon choices did not open"
click_on "list item" "Eigenes Bild"
wait_until icon_stored || fail "the picture was not taken: $(stored_icon)"
case "$(stored_icon)" in *'$'*) fail "config.toml names the picture by a variable: $(stored_icon)" ;; esac
copy="$XDG_CONFIG_HOME/korvelin/$(stored_icon | tr -d "'")"
cmp -s "$HOME/Bilder/Bild \$USER.png" "$copy" || fail "the stored name does not name the copy: $(stored_icon)"
click_on "check box" "Eigenes Tray-Symbol"
wait_until config_value_is other_roots.0.tray_icon True || fail "tray_icon: $(config_value other_roots.0.tray_icon)"
wait_until stage_shows_red || fail "the stage's panel does not show the menu's picture: $(stage_red) red pixels"

reopen_settings_after_restart
wait_until stage_shows_red ||
  fail "after the restart, the stage's panel does not show the menu's picture: $(stage_red) red pixels"
report
