#!/usr/bin/env bash
# A folder that is an additional menu of its own, opened inside the main menu: whether Ctrl+Down
# reorders its entries follows that menu's own "manual_order", as the order the level shows
# does, not the main menu's. Off there, nothing moves, no undo is offered and no order is
# stored; on there (off in the main menu), the entry moves, keeps its place, and the order can
# be reset from the entry's menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display separate-menu-order
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Sub"
for name in Anna Bert Carl; do printf 'x\n' >"$m/Sub/$name"; done
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"
# The main menu's manual_order, then the additional menu's.
settings() {
  cat >"$config" <<TOML
root = "$m"
language = "de"
close_delay_ms = 600000
close_on_focus_lost = false
manual_order = $1

[[other_roots]]
path = "$m/Sub"

[other_roots.settings]
manual_order = $2
TOML
}
press() { xdotool key --window "$win" --delay 80 "$@"; }
undo_offered() { read_out | grep -q 'Reihenfolge geändert'; }
# Opens Sub as the next level, the keyboard on its first row ($1).
open_sub() {
  select_row Sub
  press Right
  wait_until row_selected "$1" || { fail "Right did not open Sub on $1: $(rows)"; report; }
}

settings true false
start_with_menu
open_sub Anna
press ctrl+Down
holds_for 2 rows_are 'Sub|Anna|Bert|Carl|' || fail "with the order off in Sub's own menu, Ctrl+Down moved: $(rows)"
undo_offered && fail "an undo of an order change is offered where nothing moved"
[ -e "$orders" ] && fail "an order nothing shows was stored: $(tr -d '\n' <"$orders")"
kill -TERM "$pid"
wait_for_end

settings false true
start_with_menu
open_sub Anna
press ctrl+Down
wait_until rows_are 'Sub|Bert|Anna|Carl|' || fail "with the order on in Sub's own menu, Ctrl+Down did not move Anna: $(rows)"
press Escape Escape
wait_menu hidden "after Escape"
second_start
wait_menu shown || report
focus_menu
open_sub Bert
wait_until rows_are 'Sub|Bert|Anna|Carl|' || fail "reopened, Sub shows $(rows)"
press shift+F10
click_on "menu item" "Reihenfolge zurücksetzen"
wait_until rows_are 'Sub|Anna|Bert|Carl|' || fail "after the reset Sub shows $(rows)"

kill -TERM "$pid"
wait_for_end
report
