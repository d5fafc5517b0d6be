#!/usr/bin/env bash
# The buttons of the settings pages whose text alone does not say what they act on ("Reset",
# "Open …", "Default", "Remove") tell a screen reader their row after their name, in German
# and, after a switch of the language, in English; what they show stays as it was.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display row-button-descriptions
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nlink_hotkey = "control+alt+KeyL"\n' "$HOME/Menü" >"$config"
start_settings_window

# On page PAGE, each "BUTTON<TAB>ROW" is a push button that a screen reader hears with its row.
page_describes() {
  local page="$1" pair button row
  shift
  click_on "page tab" "$page"
  for pair in "$@"; do
    button="${pair%%	*}" row="${pair#*	}"
    wait_until described_as "push button" "$button" "$row" ||
      fail "on $page, $button says: $(descriptions_of "push button" "$button")"
  done
}

page_describes Erweitert "Öffnen …	Protokoll" "Zurücksetzen	Menüposition" "Wiederherstellen	Standardeinstellungen"
page_describes Allgemein "Standard	Tastatur"
page_describes Bedienen "Entfernen	Kürzel für Links"

click_on "page tab" Allgemein
choose_language Sprache English General
page_describes Advanced "Open …	Log" "Reset	Menu position" "Restore	Default settings"
page_describes General "Default	Keyboard"
report
