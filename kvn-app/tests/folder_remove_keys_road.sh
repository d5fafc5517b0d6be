#!/usr/bin/env bash
# The Remove button of the Folder page's list of additional folders pressed with Return: the
# folder goes, and the keys stay in the list, which a screen reader hears with the row now
# first, or, once the last folder went, on the Add button, so that Tab goes on from there
# rather than from the top of the window as if nothing held the keys.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display folder-remove-keys
window_manager
own_session_bus
listen_to_focus

mkdir -p "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei"
printf 'language = "de"\nroot = "%s"\n\n[[extra_paths]]\npath = "%s"\n\n[[extra_paths]]\npath = "%s"\n' \
  "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei" >"$config"
start_settings_window
focus_settings

extras_are() { config_value_is extra_paths "$1"; }

click_on "page tab" "Ordner"
hears Tab "push button" "Ändern …" "from the page list"
hears Tab "list item" Eins "to the list"
xdotool key --window "$sw" Down
wait_until read_out_has "label	Optionen für „Eins“	" || fail "Down in the list did not choose the first folder"
hears Tab "push button" "Hinzufügen …" "from the list"
hears Tab "push button" Entfernen "from Add"
hears Return "list item" Zwei "Remove with a folder left"
wait_until extras_are "['$HOME/Zwei']" || fail "Return on Remove did not remove Eins: $(config_value extra_paths)"
hears Tab "push button" "Hinzufügen …" "from the list after the removal"

hears shift+Tab "list item" Zwei "back to the list"
xdotool key --window "$sw" Down
wait_until read_out_has "label	Optionen für „Zwei“	" || fail "Down in the list did not choose Zwei"
hears Tab "push button" "Hinzufügen …" "from the list"
hears Tab "push button" Entfernen "from Add"
hears Return "push button" "Hinzufügen …" "Remove of the last folder"
wait_until extras_are "[]" || fail "Return on Remove did not remove Zwei: $(config_value extra_paths)"
hears Tab "push button" "Anwendungen hinzufügen" "from Add after the last removal"
report
