#!/usr/bin/env bash
# The custom order of a folder whose name holds a set variable ("Kasse $USER"), reset on its
# Folder rules row: the folder's own order goes, and that of the folder the name reads as
# ("Kasse anna") stays.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display rules-order-reset-variable
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

export USER=anna
menu="$HOME/Menü"
mkdir -p "$menu/Kasse \$USER" "$menu/Kasse anna"
for name in Beleg.txt Zettel.txt; do : >"$menu/Kasse \$USER/$name"; : >"$menu/Kasse anna/$name"; done
order="$menu/.kvn-reihenfolge.toml"
printf '"Kasse $USER" = ["Zettel.txt", "Beleg.txt"]\n"Kasse anna" = ["Zettel.txt", "Beleg.txt"]\n' >"$order"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\norder_in_menu_folder = true\n' "$menu" >"$config"
start_settings_window
focus_settings

click_on "page tab" "Ordner-Regeln"
click_on "list item" "Kasse \$USER" || report
click_on "radio button" "Darstellung" || report
click_on "push button" "Zurücksetzen" || report
wait_until sh -c '! grep -qF "\"Kasse \$USER\"" "$1"' - "$order" || fail "the folder keeps its order: $(cat "$order")"
grep -qF '"Kasse anna"' "$order" || fail "the other folder's order went: $(cat "$order")"

kill -TERM "$pid"
wait_for_end
report
