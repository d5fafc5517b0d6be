#!/usr/bin/env bash
# The question before every rule of a folder goes, on the Folder rules page, asked with Return
# on the list's Remove: the keys move onto its Cancel, which a screen reader hears with the
# question, so Return right away keeps the rules; Escape answers Cancel too, from either
# button, and its Remove says what it removes. The same in English.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display rules-remove-question
window_manager
own_session_bus
listen_to_focus

two_other_menus
start_settings_window
focus_settings

question_shown() { read_out | grep -q "^label	$1	"; }
question_gone() { ! question_shown "$1"; }
# The list's Remove with Return asks QUESTION, the keys on CANCEL, which says the question.
asks() {
  hears Return "push button" "$2" "Remove under the list"
  wait_until question_shown "$1" || fail "Return on Remove asked nothing"
  wait_until described_as "push button" "$2" "$1" ||
    fail "$2 in the question says: $(descriptions_of "push button" "$2")"
}
both_kept() { config_value_is other_roots.0.name "'Eins'" && config_value_is other_roots.1.name "'Zwei'"; }

click_on "page tab" "Ordner-Regeln"
hears Tab "list item" Eins "to the list"
xdotool key --window "$sw" Down
wait_until read_out_has "radio button	Menü	" || fail "Down in the list did not open the rules of Eins"
hears Tab "push button" "Hinzufügen …" "from the list"
hears Tab "push button" Entfernen "from Add"
asks "Alle Regeln für „Eins“ entfernen?" Abbrechen
hears Return "push button" Entfernen "Return right after the question"
wait_until question_gone "Alle Regeln für „Eins“ entfernen?" || fail "Return on Cancel left the question"
both_kept || fail "Cancel removed rules: $(config_value other_roots)"

asks "Alle Regeln für „Eins“ entfernen?" Abbrechen
hears Escape "push button" Entfernen "Escape on Cancel"
wait_until question_gone "Alle Regeln für „Eins“ entfernen?" || fail "Escape left the question"

asks "Alle Regeln für „Eins“ entfernen?" Abbrechen
hears shift+Tab "push button" Entfernen "to the question's Remove"
described_as "push button" Entfernen "Alle Regeln für „Eins“ entfernen?" ||
  fail "the question's Remove says: $(descriptions_of "push button" Entfernen)"
hears Escape "push button" Entfernen "Escape on the question's Remove"
wait_until question_gone "Alle Regeln für „Eins“ entfernen?" || fail "Escape on Remove left the question"
both_kept || fail "Escape on Remove removed rules: $(config_value other_roots)"

click_on "page tab" Allgemein
choose_language Sprache English General
click_on "page tab" "Folder rules"
click_on "list item" Eins
hears Tab "push button" "Add …" "from the list"
hears Tab "push button" Remove "from Add"
asks "Remove all rules for “Eins”?" Cancel
hears Return "push button" Remove "Return right after the English question"
both_kept || fail "Cancel in English removed rules: $(config_value other_roots)"
report
