#!/usr/bin/env bash
# A menu folder that keeps its order in the folder but may only be read: the order made by
# Ctrl+Down cannot be written there. Ctrl+Z, and later "Reihenfolge zurücksetzen", still take
# the order back, and the shown level follows at once, not only once the menu opens again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
need_rights_bound
own_display order-reset-read-only
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna Bert Carl; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\norder_in_menu_folder = true\n' \
  "$m" >"$config"
chmod 555 "$m"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_bound_by_rights
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
press() { xdotool key --delay 80 "$@"; }
not_saved='^Reihenfolge nicht gespeichert: '
wait_until rows_are 'Anna|Bert|Carl|' || { fail "the level shows $(rows)"; report; }

select_row Anna
press ctrl+Down
wait_until rows_are 'Bert|Anna|Carl|' || fail "Ctrl+Down did not move Anna: $(rows)"
wait_for_count "$not_saved" 1
press ctrl+z
wait_for_count "$not_saved" 2
wait_until rows_are 'Anna|Bert|Carl|' || fail "after Ctrl+Z the level still shows $(rows)"

select_row Anna
press ctrl+Down
wait_until rows_are 'Bert|Anna|Carl|' || fail "the second Ctrl+Down did not move Anna: $(rows)"
wait_for_count "$not_saved" 3
press shift+F10
click_on "menu item" "Reihenfolge zurücksetzen"
wait_for_count "$not_saved" 4
wait_until rows_are 'Anna|Bert|Carl|' || fail "after the reset the level still shows $(rows)"
[ ! -e "$m/.kvn-reihenfolge.toml" ] || fail "an order file appeared in the folder that may only be read"

chmod 755 "$m"
kill -TERM "$pid"
wait_for_end
report
