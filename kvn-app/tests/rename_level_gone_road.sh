#!/usr/bin/env bash
# A rename whose row goes away from outside ends, nothing renamed, and the keyboard and the
# pointer are the menu's again: the open level's folder moved away (the level closes), the
# entry deleted (the level stays), the folder of a level two deep moved away.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-gone
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Wackel" "$m/Xaver/Yeti"
for name in Anton Berta; do printf 'x\n' >"$m/$name.txt"; done
for name in w.txt x.txt; do printf 'x\n' >"$m/Wackel/$name"; done
printf 'x\n' >"$m/Xaver/Yeti/y.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
box() { /usr/bin/python3 "$tests/atspi_box.py" Korvelin 'list item' "$1" 2>/dev/null; }
# The pointer moved onto the row from two rows above, in one burst of small steps as a hand
# moves it: the menu takes a single jump of the pointer for no move.
hover() {
  local x y w h steps=() i
  read -r x y w h < <(box "$1") || return 1
  for i in $(seq 0 12); do steps+=(mousemove $((x + w / 2)) $((y - 2 * h + i * h / 5)) sleep 0.02); done
  xdotool "${steps[@]}"
}
# The edit fields a screen reader finds, beside the search input (which reads "Suche: …").
edit_fields() { read_out | awk -F'\t' '$1=="text" && $2 !~ /^Suche/ && $2 != "" {print $2}'; }
no_row_shown() { ! box "$1" >/dev/null; }

# The open level's folder moved away while one of its entries is being renamed.
press Down
wait_until row_selected Wackel || fail "Down did not select Wackel"
press Right
wait_until row_selected w.txt || fail "Right did not open Wackel with w.txt selected"
press F2
wait_until prints edit_fields || fail "F2 showed no rename field"
mv "$m/Wackel" "$work/Wackel-weg"
wait_until no_row_shown w.txt || fail "the level of the moved folder is still shown"
wait_until prints_nothing edit_fields || fail "the rename field stays after its level closed: $(edit_fields)"
press Down
wait_until row_selected Xaver || fail "Down after the level closed does not select Xaver: [$(row_states Xaver)]"
hover Berta.txt
wait_until row_selected Berta.txt || fail "the pointer on Berta.txt does not select it: [$(row_states Berta.txt)]"
[ "$(ls "$work/Wackel-weg")" = "$(printf 'w.txt\nx.txt')" ] ||
  fail "the moved folder's entries changed: $(ls "$work/Wackel-weg" | tr '\n' ' ')"
xdotool mousemove 0 0

# The entry being renamed deleted: its level stays and takes the keys again.
mv "$work/Wackel-weg" "$m/Wackel"
press Home
wait_until row_selected Wackel || fail "Home did not select Wackel again"
press Right
wait_until row_selected w.txt || fail "Right did not open Wackel again with w.txt selected"
press F2
wait_until prints edit_fields || fail "F2 showed no rename field again"
rm "$m/Wackel/w.txt"
wait_until no_row_shown w.txt || fail "the deleted entry is still shown"
wait_until prints_nothing edit_fields || fail "the rename field stays after its entry was deleted: $(edit_fields)"
press Down
wait_until row_selected x.txt || fail "Down after the deletion does not select x.txt: [$(row_states x.txt)]"
press Left
wait_until row_selected Wackel || fail "Left after the deletion does not go back to Wackel: [$(row_states Wackel)]"

# Two levels deep: the middle level's folder moved away closes both.
press Down
wait_until row_selected Xaver || fail "Down did not select Xaver"
press Right
wait_until row_selected Yeti || fail "Right did not open Xaver with Yeti selected"
press Right
wait_until row_selected y.txt || fail "Right did not open Yeti with y.txt selected"
press F2
wait_until prints edit_fields || fail "F2 on y.txt showed no rename field"
mv "$m/Xaver" "$work/Xaver-weg"
wait_until no_row_shown y.txt || fail "the levels of the moved folder are still shown"
wait_until prints_nothing edit_fields || fail "the rename field stays after its levels closed: $(edit_fields)"
press End
wait_until row_selected Berta.txt || fail "End after the levels closed does not select Berta.txt: [$(row_states Berta.txt)]"

press Escape
wait_menu hidden "after Escape"

kill -TERM "$pid"
wait_for_end
report
