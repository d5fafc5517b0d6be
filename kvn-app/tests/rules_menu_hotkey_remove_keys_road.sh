#!/usr/bin/env bash
# Return on "Entfernen" beside a separate menu's shortcut, on the Menu tab of the Folder rules
# page, removes the shortcut and disables itself: the keys stay in the row, on the shortcut's
# box, so a screen reader hears where they are and Tab goes on from there.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display rules-menu-hotkey-remove-keys
window_manager
own_session_bus
listen_to_focus

two_other_menus "control+KeyQ"
start_settings_window
focus_settings


click_on "page tab" "Ordner-Regeln"
hears Tab "list item" Eins "to the list"
xdotool key --window "$sw" Down
hears Down "list item" Zwei "down the list"
tab_to "push button" "Tastenkürzel: Strg+Q"
hears Tab "push button" Entfernen "from the shortcut"
hears Return "push button" "Tastenkürzel: Keins" "Remove of the shortcut"
shortcut_gone() { case "$(config_value other_roots.1.hotkey)" in None | "''") ;; *) return 1 ;; esac; }
wait_until shortcut_gone ||
  fail "Return on Remove kept the shortcut: $(config_value other_roots.1.hotkey)"
hears Tab "push button" "Einstellungen dieses Menüs …" "from the shortcut after the removal"
report
