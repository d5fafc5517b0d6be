#!/usr/bin/env bash
# The question before every rule of a folder goes, on the Folder rules page, answered with
# Return: Cancel gives the keys back to the list's Remove button that asked, and Remove,
# once the folder left the list, to the list, so that Tab goes on from there rather than
# from the page's end as if nothing held the keys; a screen reader hears where they are.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display rules-remove-keys
window_manager
own_session_bus
listen_to_focus

two_other_menus
start_settings_window
focus_settings

menu_tab_shown() { read_out | grep -q '^radio button	Menü	'; }
question_shown() { read_out | grep -q '^label	Alle Regeln für „Eins“ entfernen?'; }

click_on "page tab" "Ordner-Regeln"
hears Tab "list item" Eins "to the list"
xdotool key --window "$sw" Down
wait_until menu_tab_shown || fail "Down in the list did not open the rules of Eins"
hears Tab "push button" "Hinzufügen …" "from the list"
hears Tab "push button" Entfernen "from Add"
hears Return "push button" Abbrechen "Remove asks"
wait_until question_shown || fail "Return on Remove asked nothing: $(read_out | grep -c .)"
hears Return "push button" Entfernen "Cancel"
wait_until menu_tab_shown || fail "Cancel left the question"
hears shift+Tab "push button" "Hinzufügen …" "from Remove after Cancel"

hears Tab "push button" Entfernen "back to Remove"
hears Return "push button" Abbrechen "Remove asks the second time"
wait_until question_shown || fail "Return on Remove asked nothing the second time"
hears shift+Tab "push button" Entfernen "to the question's Remove"
hears Return "list item" Zwei "Remove in the question"
only_zwei() { config_value_is other_roots.0.name "'Zwei'" && config_value_is other_roots.1 None; }
wait_until only_zwei ||
  fail "Remove in the question kept the rules of Eins: $(config_value other_roots)"
hears Tab "push button" "Hinzufügen …" "from the list after the removal"
report
