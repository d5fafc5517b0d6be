#!/usr/bin/env bash
# Changes made in the settings window (the tray icon switched off and on, an additional folder
# removed) are the program's own saves of config.toml: the log names none of them as an edit
# of the file from outside waiting for a restart, and a later edit from outside is the only
# change it names.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-own-save
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt" "$HOME/Extra" "$HOME/Weg"
: >"$HOME/Haupt/Eins.txt"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
[[extra_paths]]
path = "$HOME/Extra"
[[extra_paths]]
path = "$HOME/Weg"
TOML
start_settings_window
tray_switch='Symbol im Infobereich anzeigen'
click_on "check box" "$tray_switch"
wait_until config_setting_is show_tray_icon false || fail "the tray switch was not saved"
click_on "check box" "$tray_switch"
wait_until config_setting_is show_tray_icon true || fail "the tray switch was not saved again"
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Ordner || fail "no page tab Ordner"
click_on "list item" Weg
click_on "push button" Entfernen
removed() { ! grep -q "$HOME/Weg" "$config"; }
wait_until removed || fail "the removed folder stayed in config.toml"
only_outside_edit_logged
report
