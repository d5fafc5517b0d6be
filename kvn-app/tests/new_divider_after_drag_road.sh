#!/usr/bin/env bash
# A row dragged to the top of a menu folder that keeps its order file on a drive slow to make
# files, then a new divider asked for while the drag's order is still being written: the
# divider goes to the end of the dragged order instead of writing the order back as it was
# before the drag.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_fuse
need_pyatspi
need_python_xlib
own_display new-divider-after-drag
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
dead="$work/dead"
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"
stored() { tr -d ' \n' <"$orders" 2>/dev/null; }
stored_is() { stored | grep -qF "\"$m\"=[$1,]"; }

start_order_drive_menu "$m" written
drag_last_to_top_while_order_waits
# Under the level's last row, whichever row that is now.
last=$(rows | awk -F'|' '{print $(NF - 1)}')
read -r row_x row_y row_w row_h < <(box 'list item' "$last")
xdotool mousemove $((row_x + row_w / 2)) $((row_y + row_h + 2)) click 3
wait_until one_popup || { fail "a secondary click under $last opened no background menu"; report; }
click_on "menu item" "Neue Trennlinie"
wait_until no_popup || fail "the background menu stayed open"
rm -f "$dead.create"
wait_until test -e "$m/---" || fail "the divider was not made: $(ls -A "$m" | tr '\n' ' ')"
wait_until stored_is '"Dora","Anna","Bert","Carl","---"' || fail "the divider took the order from before the drag: $(stored)"
wait_until rows_are 'Dora|Anna|Bert|Carl|Trennlinie|' || fail "after the divider the level shows $(rows)"

kill -TERM "$pid"
wait_for_end
report
