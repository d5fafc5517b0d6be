#!/usr/bin/env bash
# Files dragged from another program onto a folder row of a level laid out in several columns,
# with the real program: they go into the folder under the pointer, in whichever column, not
# into the folder that begins that line in the first column; a drop beside the last column's
# rows goes into the level's own folder. A drag resting on such a row opens that folder.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display column-drop 1280x480
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
src="$work/quelle"
mkdir -p "$src"
for i in $(seq -w 1 25); do mkdir -p "$m/Mappe $i"; done
printf 'i\n' >"$m/Mappe 13/Inhalt.txt"
cat >"$config" <<TOML
root = "$m"
language = "de"
columns_max = 3
drop_action = "copy"
ask_on_file_drop = false
close_on_focus_lost = false
close_delay_ms = 600000
TOML

drag_in() {  # x y path [more options]
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" "$@" >"$work/xdnd.out" 2>&1
}
shows_row() { box "list item" "$1" >/dev/null; }
start_with_menu
wait_until box "list item" "Mappe 25" >/dev/null || { fail "the level shows no row Mappe 25"; report; }
read -r first_x _ <<<"$(row_point "Mappe 01")"
read -r last_x _ <<<"$(row_point "Mappe 25")"
[ "$last_x" -gt $((first_x + 100)) ] || { fail "the level shows one column (Mappe 25 at x $last_x)"; report; }

# shellcheck disable=SC2046
for name in "Mappe 25" "Mappe 12" "Mappe 02"; do
  printf '%s\n' "$name" >"$src/Fuer $name.txt"
  drag_in $(row_point "$name") "$src/Fuer $name.txt" || fail "the drop onto $name: $(cat "$work/xdnd.out")"
  wait_until test -f "$m/$name/Fuer $name.txt" ||
    fail "the drop onto $name did not go into it: $(cd "$m" && find . -name 'Fuer*' | tr '\n' ' ')"
done

# A drag resting on a row of the middle column opens that folder beside the level.
printf 'ruht\n' >"$src/Ruht.txt"
# shellcheck disable=SC2046
drag_in $(row_point "Mappe 13") "$src/Ruht.txt" --hold="$work/go" &
drag=$!
wait_until shows_row Inhalt.txt || fail "a drag resting on Mappe 13 did not open it: $(read_out | grep $'^list\t' | tr '\t\n' ': ')"
touch "$work/go"
wait "$drag" || fail "the resting drop onto Mappe 13: $(cat "$work/xdnd.out")"
wait_until test -f "$m/Mappe 13/Ruht.txt" || fail "the resting drop did not go into Mappe 13"

# Below the last column's last row: the level's own folder.
read -r x y <<<"$(row_point "Mappe 25")"
row_height=$(( $(row_point "Mappe 02" | cut -d' ' -f2) - $(row_point "Mappe 01" | cut -d' ' -f2) ))
printf 'frei\n' >"$src/Frei.txt"
drag_in "$x" $((y + 2 * row_height)) "$src/Frei.txt" || fail "the drop beside the last column: $(cat "$work/xdnd.out")"
wait_until test -f "$m/Frei.txt" ||
  fail "the drop beside the last column did not go into the level's folder: $(cd "$m" && find . -name 'Frei*' | tr '\n' ' ')"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
