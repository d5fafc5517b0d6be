#!/usr/bin/env bash
# Dragging a row in a folder whose stored order also names an entry that is hidden now (a
# hidden file while hidden files are not shown): the new order, and the undo's, keep the hidden
# entry beside the entry it followed, so once hidden files are shown it is back at its place.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display reorder-hidden
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna Bert .Hanna Carl Dora; do printf 'x\n' >"$m/$name"; done
settings() {
  printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nhidden_files = "%s"\n' \
    "$m" "$1" >"$config"
}
settings hide
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"
mkdir -p "$(dirname "$orders")"
printf '"%s" = ["Anna", "Bert", ".Hanna", "Carl", "Dora"]\n' "$m" >"$orders"

start_with_menu
wait_until rows_are 'Anna|Bert|Carl|Dora|' || { fail "the level shows $(rows)"; report; }
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
stored_is() { tr -d ' \n' <"$orders" 2>/dev/null | grep -qF "\"$m\"=[$1,]"; }
# Dora in front of Anna, taken back by the undo, and once more.
drag_row_in_front 4 1
wait_until rows_are 'Dora|Anna|Bert|Carl|' || fail "after the drag the level shows $(rows)"
wait_until stored_is '"Dora","Anna","Bert",".Hanna","Carl"' ||
  fail "the hidden entry lost its place in the stored order: $(tr -d '\n' <"$orders")"
focus_menu
xdotool key ctrl+z
wait_until stored_is '"Anna","Bert",".Hanna","Carl","Dora"' ||
  fail "the undo did not bring back the stored order: $(tr -d '\n' <"$orders")"
wait_until rows_are 'Anna|Bert|Carl|Dora|' || fail "after the undo the level shows $(rows)"
drag_row_in_front 4 1
wait_until stored_is '"Dora","Anna","Bert",".Hanna","Carl"' ||
  fail "the second drag lost the hidden entry's place: $(tr -d '\n' <"$orders")"

kill -TERM "$pid"
wait_for_end
settings show
start_with_menu
wait_until rows_are 'Dora|Anna|Bert|.Hanna|Carl|' || fail "with hidden files shown the level shows $(rows)"

kill -TERM "$pid"
wait_for_end
report
