#!/usr/bin/env bash
# A plain divider is never selected, not even as the entry a file step brings: one made from
# the background menu while a row has the keys is not drawn selected, and Down selects a row.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display new-divider-unselected
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna Bert; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
press() { xdotool key --window "$win" --delay 80 "$@"; }

start_with_menu
wait_until rows_are 'Anna|Bert|' || { fail "the level shows $(rows)"; report; }
press Home
wait_until row_selected Anna || { fail "Home did not select Anna: [$(row_states Anna)]"; report; }
read -r row_x row_y row_w row_h < <(box 'list item' 'Bert')
xdotool mousemove $((row_x + row_w / 2)) $((row_y + row_h + 2)) click 3
wait_until one_popup || { fail "a secondary click under Bert opened no background menu"; report; }
click_on "menu item" "Neue Trennlinie"
wait_until test -e "$m/---" || { fail "the background menu made no divider: $(ls -A "$m" | tr '\n' ' ')"; report; }
wait_until rows_are 'Anna|Bert|Trennlinie|' || fail "after the new divider the level shows $(rows)"
wait_until no_popup
row_selected Trennlinie && fail "the new plain divider is selected: [$(row_states Trennlinie)]"
press Down
wait_until row_selected Anna || fail "Down after the new divider did not select Anna: [$(row_states Anna)]"

kill -TERM "$pid"
wait_for_end
report
