#!/usr/bin/env bash
# Return on "Entfernen" beside the mouse button of the General page removes the button and
# disables itself: the keys stay in the row, on the mouse button's box, so a screen reader
# hears where they are and Tab goes on from there, not from the top of the window.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display mouse-button-remove-keys
window_manager
own_session_bus
listen_to_focus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nmouse_hotkey = "forward"\n' "$HOME/Menü" >"$config"
start_settings_window
focus_settings


click_on "page tab" "Allgemein"
tab_to "push button" "Entfernen"
hears Return "push button" "Menü öffnen und schließen: Keine" "Remove of the mouse button"
wait_until config_setting_is mouse_hotkey "" || fail "Return on Remove kept the mouse button: $(config_setting mouse_hotkey)"
report
