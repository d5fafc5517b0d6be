#!/usr/bin/env bash
# The number of search hits a screen reader reads, with the real program, once the searched
# level has closed: another folder opened from the level before it leaves no count of the
# search that went with the closed level, instead of "1 Treffer" for a menu that searches
# nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display search-count-closed
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Bilder" "$m/Musik"
printf 'x\n' >"$m/Bilder/bild.png"
printf 'x\n' >"$m/Musik/anton.txt"
printf 'x\n' >"$m/Musik/berta.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu '^\[preload\] '
count_read() { read_out | awk -F'\t' '$1 == "label" && $2 ~ /Treffer/ {print $2}'; }
count_is() { [ "$(count_read)" = "$1" ]; }

select_row Musik
xdotool key Right
wait_until read_out_has "$(printf 'list item\tberta.txt\t')" || fail "Right did not open Musik: $(rows)"
xdotool type --delay 80 an
wait_until count_is "1 Treffer" || fail "the search in Musik is not counted: $(count_read)"

xdotool key Left
select_row Bilder
xdotool key Right
wait_until read_out_has "$(printf 'list item\tbild.png\t')" || fail "Right did not open Bilder: $(rows)"
wait_until prints_nothing count_read || fail "the count of the closed level's search stays: $(count_read)"

kill -TERM "$pid"
wait_for_end
report
