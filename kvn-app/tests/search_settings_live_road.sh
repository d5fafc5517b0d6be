#!/usr/bin/env bash
# A search typed into the open menu follows the Interaction page's search switches at once:
# "Ungenau suchen" switched on shows the abbreviation's hit without another key, "Auch in
# Unterordnern suchen" adds the hit of a sub-folder, and each switched off again takes its
# hits away, the text still in the field. An edit of config.toml by another program does the same.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display search-settings-live
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü/Tief"
: >"$HOME/Menü/Visual Studio Code.txt"
: >"$HOME/Menü/Anders.txt"
: >"$HOME/Menü/Tief/vsc-notiz.txt"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\npreload_depth = 2\n' "$HOME/Menü" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
start_settings_window
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Bedienen || fail "no Interaction page to choose"

# The menu beside the window, shown by its hot key, with the text typed into it.
xdotool mousemove 900 850 key ctrl+super+m
wait_menu shown || report
focus_menu
xdotool type --window "$win" --delay 80 vsc
# The rows of the menu's own window, not the settings window's.
menu_rows() {
  read_out | awk -F'\t' '$1 == "frame" { inside = ($2 == "Korvelin") } inside && $1 == "list item" { print $2 }' |
    sort | tr '\n' '|'
}
menu_rows_are() { [ "$(menu_rows)" = "$1" ]; }
wait_until menu_rows_are "" || fail "the exact search finds something: $(menu_rows)"
wait_until read_out_has "$(printf 'text\tSuche: vsc\t')" || fail "the typed text is not in the field"

flip() {
  /usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "$1" toggle || fail "no switch '$1'"
  wait_until config_setting_is "$2" "$3" || fail "'$1' did not reach config.toml"
}
flip "Ungenau suchen" search_fuzzy true
wait_until menu_rows_are "Visual Studio Code.txt|" || fail "fuzzy search switched on, the open search shows: $(menu_rows)"
flip "Auch in Unterordnern suchen" search_subfolders true
wait_until menu_rows_are "Visual Studio Code.txt|vsc-notiz.txt|" ||
  fail "search in sub-folders switched on, the open search shows: $(menu_rows)"
flip "Ungenau suchen" search_fuzzy false
wait_until menu_rows_are "vsc-notiz.txt|" || fail "fuzzy search switched off, the open search shows: $(menu_rows)"
flip "Auch in Unterordnern suchen" search_subfolders false
wait_until menu_rows_are "" || fail "search in sub-folders switched off, the open search shows: $(menu_rows)"
read_out_has "$(printf 'text\tSuche: vsc\t')" || fail "the typed text left the field"
# The same switch edited in config.toml by another program.
sed -i 's/^search_fuzzy = false$/search_fuzzy = true/' "$config"
grep -qx 'search_fuzzy = true' "$config" || fail "config.toml holds no search_fuzzy line to edit"
wait_until menu_rows_are "Visual Studio Code.txt|" || fail "fuzzy search set in config.toml, the open search shows: $(menu_rows)"
menu_shown || fail "the menu closed"

kill -TERM "$pid"
wait_for_end
report
