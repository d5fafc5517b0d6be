#!/usr/bin/env bash
# Two new dividers asked for one after the other in a folder with its own order, on a drive slow
# to make files, so that the second is asked for before the first is made: both are made, both
# stand at the end of the stored order, and after a restart the level shows them there.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display new-divider-twice
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
drive="$m/Netz"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" written Anna Bert Carl
stay_open_config "$m"
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"
printf '"%s" = ["Carl", "Anna", "Bert"]\n' "$drive" >"$orders"
stored() { tr -d ' \n' <"$orders" 2>/dev/null; }
stored_is() { stored | grep -qF "\"$drive\"=[$1,]"; }
press() { xdotool key --window "$win" --delay 80 "$@"; }
new_divider() {
  read -r row_x row_y row_w row_h < <(box 'list item' 'Bert')
  xdotool mousemove $((row_x + row_w / 2)) $((row_y + row_h + 2)) click 3
  wait_until one_popup || { fail "$1: a secondary click under Bert opened no background menu"; report; }
  click_on "menu item" "Neue Trennlinie"
  wait_until no_popup || fail "$1: the background menu stayed open"
}

start_with_menu
press Home
wait_until row_selected Netz || { fail "Home did not select Netz: [$(row_states Netz)]"; report; }
press Right
wait_until rows_are 'Netz|Carl|Anna|Bert|' || { fail "Netz did not open in its own order: $(rows)"; report; }
touch "$dead.create"
new_divider "first"
wait_until test -e "$dead.create.waits" || fail "the first divider is not being made on the drive"
new_divider "second"
rm -f "$dead.create"
wait_until test -e "$drive/----" || fail "the second divider was not made: $(ls -A "$drive" | tr '\n' ' ')"
[ -e "$drive/---" ] || fail "the first divider was not made: $(ls -A "$drive" | tr '\n' ' ')"
# The two look alike: the one made first on the drive stands first.
both_stored() { stored_is '"Carl","Anna","Bert","---","----"' || stored_is '"Carl","Anna","Bert","----","---"'; }
wait_until both_stored || fail "a divider lost its place in the stored order: $(stored)"

kill -TERM "$pid"
wait_for_end
start_with_menu
press Home
wait_until row_selected Netz || { fail "Home did not select Netz after the restart"; report; }
press Right
wait_until rows_are 'Netz|Carl|Anna|Bert|Trennlinie|Trennlinie|' || fail "after a restart Netz shows $(rows)"

kill -TERM "$pid"
wait_for_end
report
