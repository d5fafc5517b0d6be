#!/usr/bin/env bash
# A folder whose name is no UTF-8 made a menu of its own with "Als eigenes Menü …" on its row
# in the real program (AT-SPI on a bus of the test's own): config.toml can hold its path only
# in a lossy form, yet the settings window shows the folder as a menu of its own, and the
# switch turned off removes that one menu. The window took its own save, read back, for a
# change from outside: the switch showed off, and turned on it added the menu a second time.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display separate-menu-odd-name
window_manager
own_session_bus
own_accessibility_bus

odd="$(printf 'Alt\xffOrdner')"
mkdir -p "$HOME/Haupt/$odd"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Haupt" >"$config"
start_with_menu
shown_name=$(rows | cut -d'|' -f1)
[ -n "$shown_name" ] || { fail "the menu shows no row"; report; }
read -r fx fy < <(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "$shown_name")
xdotool mousemove "$fx" "$fy" click 3
click_on "menu item" "Als eigenes Menü …"
wait_settings_window

menus() { grep -c '^\[\[other_roots\]\]' "$config"; }
menus_are() { [ "$(menus)" = "$1" ]; }
separate() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "Als eigenes Menü" 2>/dev/null; }
switch_on() { separate | grep -qw checked; }
switch_off() { local shown; shown=$(separate) && ! grep -qw checked <<<"$shown"; }
wait_until menus_are 1 || fail "the folder is not saved as one menu of its own: $(menus)"
# The window's read of its own save comes after the save: the switch holds through it.
wait_until switch_on || fail "the folder asked to be a menu of its own shows as none: $(separate)"
holds_for 2 switch_on || fail "the switch went off after the save: $(separate)"

/usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "Als eigenes Menü" toggle
wait_until switch_off || fail "the switch did not turn off: $(separate)"
wait_until menus_are 0 || fail "turned off, the folder stays a menu of its own $(menus) times: $(grep -A2 other_roots "$config")"

kill -TERM "$pid"
wait_for_end
report
