#!/usr/bin/env bash
# config.toml edited from outside while the Folder page shows the options of an additional
# folder: its switches follow the folder's new options, as its row does, and a switch flipped
# then keeps the other two options as they now are instead of storing the old ones back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display extra-options-outside-edit
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei"
cat >"$config" <<TOML
language = "de"
root = "$HOME/Menü"
close_on_focus_lost = false

[[extra_paths]]
path = "$HOME/Eins"
recursive = false
search_only = false

[[extra_paths]]
path = "$HOME/Zwei"
TOML
start_settings_window
focus_settings

switch_on() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "$1" 2>/dev/null | grep -qw checked; }
click_on "page tab" "Ordner"
click_on "list item" "Eins"
wait_until read_out_has "label	Optionen für „Eins“	" || { fail "the options of Eins do not show"; report; }
switch_on "Unterordner einbeziehen" && fail "Include subfolders shows on before the edit"

edit_config_until_logged 's/^recursive = false$/recursive = true/; s/^search_only = false$/search_only = true/' \
  '^config.toml geändert, .*extra_paths'
wait_until read_out_has "label	~/Eins · mit Unterordnern · nur bei Suche	" ||
  fail "the row of Eins does not show its new options: $(read_out | grep -a '~/Eins')"
for option in "Unterordner einbeziehen" "Nur bei der Suche zeigen"; do
  wait_until switch_on "$option" || fail "the switch \"$option\" does not show the option set in config.toml"
done

click_on "check box" "Nur Dateien"
wait_until config_value_is extra_paths.0.only_files True || fail "Files only was not stored: $(config_value extra_paths)"
config_value_is extra_paths.0.recursive True && config_value_is extra_paths.0.search_only True ||
  fail "the flip stored the options from before the edit: $(config_value extra_paths.0)"

kill -TERM "$pid"
wait_for_end
report
