#!/usr/bin/env bash
# A separate menu's own picture chosen on the Folder rules page with the real program under
# openbox, while the user selects another menu before the file dialog answers: the picture
# goes to the menu it was chosen for, the other menu keeps its icon, and each menu's tab shows
# its own.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display menu-icon-other-menu
window_manager
own_session_bus
own_accessibility_bus

held_zenity_stand_in
mkdir -p "$HOME/Bilder"
square_png "$HOME/Bilder/Eins Logo.png" ff0000 32
printf '%s\n' "$HOME/Bilder/Eins Logo.png" >"$work/zenity.answer"
two_other_menus
printf 'close_on_focus_lost = false\n' >>"$config"
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
rules_of() { read_out_has "$(printf 'label\tRegeln für „%s“\t' "$1")"; }
chooser_shown() { read_out_has "$(printf 'push button\tBild wählen …\t')"; }

start_settings_window
press "page tab" "Ordner-Regeln"
click_on "list item" "Eins"
wait_until rules_of Eins || fail "the rules of Eins did not open"
click_on "combo box" "Symbol"
wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Eigenes Bild" >/dev/null ||
  fail "the icon choices did not open"
click_on "list item" "Eigenes Bild"
wait_until dialogs_are 1 || fail "taking the own picture opened $(dialogs_opened) dialogs, not 1"
# While the dialog is open the user goes on to the other menu.
click_on "list item" "Zwei"
wait_until rules_of Zwei || fail "the rules of Zwei did not open"
let_dialog_answer

wait_until config_value_is other_roots.0.icon_file "'icons/Eins Logo.png'" ||
  fail "Eins did not get the picture chosen for it: $(config_value other_roots.0.icon_file)"
config_value_is other_roots.0.icon "'custom'" || fail "Eins's icon: $(config_value other_roots.0.icon)"
holds_for 2 config_value_is other_roots.1.icon_file None ||
  fail "the picture chosen for Eins went to Zwei: $(config_value other_roots.1.icon_file)"
config_value_is other_roots.1.icon None || fail "Zwei's icon changed: $(config_value other_roots.1.icon)"
cmp -s "$HOME/Bilder/Eins Logo.png" "$XDG_CONFIG_HOME/korvelin/icons/Eins Logo.png" || fail "the picture was not copied"
chooser_shown && fail "Zwei's tab offers to choose a picture: it has none"

click_on "list item" "Eins"
wait_until rules_of Eins || fail "the rules of Eins did not open again"
wait_until chooser_shown || fail "Eins's tab does not show its own picture's row"
report
