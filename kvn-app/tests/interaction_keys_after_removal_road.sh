#!/usr/bin/env bash
# The Interaction page by the keys alone: Return on "Zurücksetzen" beside "Programm wählen …"
# takes the menu back to the system's file manager and removes that button, and Return on
# "Entfernen" beside the shortcut for links removes the shortcut and disables itself. Either
# way the keys stay in the row, on the control beside, so a screen reader hears where they are
# and Tab goes on from there, not from the top of the window.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display interaction-keys-after-removal
window_manager
own_session_bus
listen_to_focus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nfile_manager = "/usr/bin/true"\nlink_hotkey = "control+alt+KeyL"\n' \
  "$HOME/Menü" >"$config"
start_settings_window
focus_settings


click_on "page tab" "Bedienen"
tab_to "push button" "Programm wählen …"
hears Tab "push button" "Zurücksetzen" "from Choose program"
hears Return "push button" "Programm wählen …" "Reset of the file manager"
wait_until config_setting_is file_manager "" || fail "Return on Reset kept the file manager: $(config_setting file_manager)"
hears Tab "check box" "Auch in Unterordnern suchen" "from Choose program after the reset"

tab_to "push button" "Entfernen"
hears Return "push button" "Kürzel für Links: Keins" "Remove of the shortcut for links"
wait_until config_setting_is link_hotkey "" || fail "Return on Remove kept the shortcut: $(config_setting link_hotkey)"
hears Tab "check box" "Bei Dateien nachfragen" "from the shortcut after the removal"
report
