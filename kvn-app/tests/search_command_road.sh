#!/usr/bin/env bash
# The search command in the open menu, with the real program: Ctrl+S, Ctrl+F and the header's
# search button open the level's empty search field, in which the letters typed next stand;
# Escape closes the field alone and the menu stays, the next Escape closes the menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display search-command
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Alpha" "$m/Beta"
: >"$m/Alpha/eins.txt"
: >"$m/notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
# The search field shows its clear button while it is open.
field_open() { /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "Suche leeren" >/dev/null; }
field_closed() { ! field_open; }
field_holds() { read_out | grep -qF "$(printf 'text\tSuche: %s\t' "$1")"; }

for command in ctrl+s ctrl+f; do
  wait_seconds=5 wait_until field_closed || fail "a search field is open before $command"
  xdotool key --window "$win" "$command"
  wait_until field_open || fail "$command opened no search field"
  xdotool key --window "$win" Escape
  wait_until field_closed || fail "Escape did not close the search field opened by $command"
  need_menu "the first Escape after $command"
done

click_on "push button" "Suche"
wait_until field_open || fail "the header's search button opened no search field"
wait_until menu_has_keys || fail "the menu lost the keys to its search button"
xdotool type --window "$win" --delay 80 al
wait_until field_holds al || fail "the letters typed into the opened field are not in it: $(read_out | grep '^text')"
narrowed() { [[ "$(rows)" == Alpha\|* && "$(rows)" != *Beta* ]]; }
wait_until narrowed || fail "the typed letters did not narrow the level: $(rows)"
xdotool key --window "$win" Escape
wait_until field_closed || fail "Escape did not close the search field"
all_back() { [[ "$(rows)" == Alpha\|Beta\|notiz.txt\|* ]]; }
wait_until all_back || fail "Escape did not bring every row back: $(rows)"
need_menu "the Escape that cleared the search"
xdotool key --window "$win" Escape
wait_menu hidden "the last Escape"

kill -TERM "$pid"
wait_for_end
report
