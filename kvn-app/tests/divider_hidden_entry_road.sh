#!/usr/bin/env bash
# A new divider made from the background menu in a folder whose stored order also names an
# entry that is hidden now (a hidden file while hidden files are not shown): the divider goes
# to the end of the order and the hidden entry keeps its place beside the entry it followed,
# so once hidden files are shown it is back there.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display divider-hidden-entry
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna Bert .Hanna Carl; do printf 'x\n' >"$m/$name"; done
settings() {
  printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nhidden_files = "%s"\n' \
    "$m" "$1" >"$config"
}
settings hide
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"
printf '"%s" = ["Carl", "Anna", ".Hanna", "Bert"]\n' "$m" >"$orders"
stored_is() { tr -d ' \n' <"$orders" 2>/dev/null | grep -qF "\"$m\"=[$1,]"; }

start_with_menu
wait_until rows_are 'Carl|Anna|Bert|' || { fail "the level shows $(rows)"; report; }
read -r row_x row_y row_w row_h < <(box 'list item' 'Bert')
xdotool mousemove $((row_x + row_w / 2)) $((row_y + row_h + 2)) click 3
wait_until one_popup || { fail "a secondary click under Bert opened no background menu"; report; }
click_on "menu item" "Neue Trennlinie"
wait_until test -e "$m/---" || { fail "the background menu made no divider: $(ls -A "$m" | tr '\n' ' ')"; report; }
wait_until stored_is '"Carl","Anna",".Hanna","Bert","---"' ||
  fail "the hidden entry lost its place in the stored order: $(tr -d '\n' <"$orders")"

kill -TERM "$pid"
wait_for_end
settings show
start_with_menu
wait_until rows_are 'Carl|Anna|.Hanna|Bert|Trennlinie|' || fail "with hidden files shown the level shows $(rows)"

kill -TERM "$pid"
wait_for_end
report
