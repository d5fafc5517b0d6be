#!/usr/bin/env bash
# A background picture asked for while a separate menu's settings are edited, with the real
# program under openbox: when the user goes back to the main menu's settings before the file
# dialog answers, the picture becomes neither menu's background and no copy of it stays; a
# picture chosen then for the main menu is its background.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display background-other-menu
window_manager
own_session_bus
own_accessibility_bus

held_zenity_stand_in
magenta_png "$HOME/Bild für Eins.png" 64 40
printf '%s\n' "$HOME/Bild für Eins.png" >"$work/zenity.answer"
two_other_menus
printf 'close_on_focus_lost = false\n' >>"$config"
folder=$(dirname "$config")
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
edit_settings_of() {
  click_on "combo box" "Einstellungen für"
  wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "$1" >/dev/null || fail "the menus to edit did not open"
  click_on "list item" "$1"
  # The choice is taken as its list closes.
  wait_until prints_nothing list_of_menus || fail "the menus to edit stayed open"
}
list_of_menus() { read_out | grep -F "$(printf 'list item\tZwei\t')"; }
no_background() {
  config_setting_is background_image - && config_value_is other_roots.0.settings None &&
    [ -z "$(ls "$folder" | grep '^hintergrund')" ]
}

start_settings_window
edit_settings_of Eins
press "page tab" "Darstellung"
press "push button" "Bild wählen …"
wait_until dialogs_are 1 || fail "no file dialog opened"
edit_settings_of Hauptmenü
let_dialog_answer
wait_for_log '^Hintergrundbild nicht übernommen \(.*Bild für Eins\.png\): inzwischen anders gewählt$'
holds_for 2 no_background ||
  fail "the picture chosen for Eins was taken: background_image = $(config_setting background_image), Eins: $(config_value other_roots.0.settings), $(ls "$folder" | tr '\n' ' ')"

press "push button" "Bild wählen …"
wait_until dialogs_are 2 || fail "no second file dialog opened"
let_dialog_answer
wait_until config_setting_is background_image hintergrund.png ||
  fail "the picture chosen for the main menu was not taken: $(config_setting background_image)"
cmp -s "$HOME/Bild für Eins.png" "$folder/hintergrund.png" || fail "the main menu's picture was not copied"
config_value_is other_roots.0.settings None || fail "Eins's settings changed: $(config_value other_roots.0.settings)"
report
