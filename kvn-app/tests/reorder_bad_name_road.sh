#!/usr/bin/env bash
# Dragging a row within its level in a folder that also holds a name that is not UTF-8: the
# new order of the other entries is saved and holds after a restart; the odd name, which the
# order file cannot hold, is left out once in the log and keeps its place by the sort.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display reorder-bad-name
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna "$(printf 'B\xe4r')" Carl Dora; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"

start_with_menu
wait_until rows_are 'Anna|B�r|Carl|Dora|' || { fail "the level shows $(rows)"; report; }
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
# Dora in front of Anna.
drag_row_in_front 4 1
saved() { cat "$orders" 2>/dev/null | tr -d ' \n' | grep -qF "\"$m\"=[\"Dora\",\"Anna\",\"Carl\",]"; }
wait_until saved || fail "the order was not saved without the odd name: $(cat "$orders" 2>/dev/null)"
wait_until rows_are 'Dora|Anna|B�r|Carl|' || fail "after the drag the level shows $(rows)"
left_out='^Reihenfolge ohne B�r gespeichert: Name ist kein gültiges UTF-8$'
wait_for_log "$left_out"
[ "$(grep -c 'UTF-8' "$log")" -eq 1 ] || fail "the odd name was not logged once: $(grep 'UTF-8' "$log")"

kill -TERM "$pid"
wait_for_end
start_with_menu
wait_until rows_are 'Dora|Anna|B�r|Carl|' || fail "after a restart the level shows $(rows)"

kill -TERM "$pid"
wait_for_end
report
