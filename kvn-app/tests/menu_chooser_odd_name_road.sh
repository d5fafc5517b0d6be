#!/usr/bin/env bash
# Additional menus whose names hold a line break and a tab, as an edit of config.toml can give
# them, in the settings window's "Einstellungen für" list: each is one line with a space where
# the break and the tab were, as the tray, the app menu and the Folder page show them; the list
# showed only the first line of the name and a wide gap for the tab, and a screen reader read
# the break.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display menu-chooser-odd-name
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt" "$HOME/Zwei" "$HOME/Drei"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
other_roots = [{ path = "$HOME/Zwei", name = "Zwei\nZeilen" }, { path = "$HOME/Drei", name = "Drei\tTab" }]
TOML
start_settings_window
focus_settings

click_on "combo box" "Einstellungen für"
# What a screen reader reads, a control character as \xNN.
read_escaped() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped 2>/dev/null; }
listed() { read_escaped | grep -qxF "$(printf 'list item\t%s\t' "$1")"; }
for name in "Zwei Zeilen" "Drei Tab"; do
  wait_until listed "$name" || fail "the menu list does not name „$name“ on one line: $(read_escaped | grep '^list item' | tr '\n\t' '| ')"
done

kill -TERM "$pid"
wait_for_end
report
