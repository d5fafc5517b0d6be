#!/usr/bin/env bash
# A screen reader on the settings window's menu chooser, reached by the keys alone (Shift+Tab
# from the page list): it hears "Einstellungen für" with the menu the window edits, the main
# menu first, then the one Down chose, and the one a choice in its list chose. It heard the
# caption alone, so which menu the pages change was told only by opening the list.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display menu-chooser-reader
window_manager
own_session_bus
listen_to_focus

two_other_menus

chooser_told() { descriptions_of "combo box" "Einstellungen für"; }
# After KEY: the chooser has the focus a screen reader was told of, and it tells MENU.
hears() {
  [ -z "$1" ] || xdotool key "$1"
  wait_until last_focused_is "combo box" "Einstellungen für" ||
    fail "${1:-the focus}: a screen reader was last told of: $(last_focused | tr '\t' ' '), not the chooser"
  wait_until described_as "combo box" "Einstellungen für" "$2" ||
    fail "${1:-the focus} on the chooser: a screen reader hears it with: '$(chooser_told)', not $2"
}

start_settings_window
focus_settings
wait_until last_focused_is "page tab" Allgemein || fail "the page list has not the keys: $(last_focused | tr '\t' ' ')"
xdotool key shift+Tab
hears "" Hauptmenü
hears Down Eins
hears Down Zwei

xdotool key space
wait_until last_focused_is "list item" Zwei || fail "Space on the chooser: a screen reader was last told of: $(last_focused | tr '\t' ' ')"
xdotool key Up Return
hears "" Eins

kill -TERM "$pid"
wait_for_end
report
