#!/usr/bin/env bash
# A screen reader follows the entry the keys are on in the settings window's lists that keep the
# keys themselves: the page list hands the focus to the shown page's tab and follows the arrow
# keys from page to page, an open drop-down list to its highlighted option, from row to row, and
# the list of folders with rules to its selected folder and a colour picker's swatches to the
# highlighted one, rather than a list whose current entry nobody tells.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-list-reader
window_manager
own_session_bus
listen_to_focus

two_other_menus

states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "$1" "$2" 2>/dev/null; }
focused() { states "$1" "$2" | grep -qw focused; }
# After KEY: the element of ROLE and NAME is the focus a screen reader was told last, and it
# says it is focused.
hears() {
  [ -z "$1" ] || xdotool key "$1"
  wait_until last_focused_is "$2" "$3" || fail "${1:-the opening}: a screen reader was last told of: $(last_focused | tr '\t' ' '), not $2 $3"
  wait_until focused "$2" "$3" || fail "${1:-the opening}: $2 $3 reads: $(states "$2" "$3")"
}

start_settings_window
focus_settings
hears "" "page tab" Allgemein
hears Down "page tab" Ordner
hears Down "page tab" Darstellung
hears Up "page tab" Ordner

click_on "page tab" "Position und Größe"
hears Tab "check box" "An der Mausposition öffnen"
hears Tab "combo box" "Untermenüs öffnen"
hears space "list item" "Nach rechts"
hears Up "list item" "Nach links"
hears Down "list item" "Nach rechts"
hears Escape "combo box" "Untermenüs öffnen"

# No folder is selected yet: the first row has the focus until an arrow selects.
click_on "page tab" "Ordner-Regeln"
hears Tab "list item" Eins
hears Down "list item" Eins
hears Down "list item" Zwei
hears Up "list item" Eins

# The picker opens on the swatch of the colour in use, the default one.
click_on "page tab" "Farben"
click_on "push button" "Hintergrund"
hears "" "list item" Standard
hears Right "list item" "#ffffff"
hears Down "list item" "#ffedd5"
report
