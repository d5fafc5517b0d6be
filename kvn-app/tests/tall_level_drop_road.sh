#!/usr/bin/env bash
# A file dropped onto a folder row of a level too tall for the screen, whose list scrolls, goes
# into that folder, as in a short level, also with the list scrolled by End or by the wheel; not
# into the level's own folder nor into the row the unscrolled list would show there. A search
# after End shows its rows.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo
need_python_xlib
own_display tall-drop
window_manager
own_session_bus
listen_to_announcements

m="$work/menu"
mkdir -p "$m/Ablage"
for i in $(seq -w 1 60); do mkdir "$m/Ordner $i"; done
src="$work/quelle"
mkdir -p "$src"
printf 'foto\n' >"$src/Foto.png"
printf 'root = "%s"\nlanguage = "de"\ndrop_action = "copy"\nask_on_file_drop = false\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
# Ablage sorts first: the first row band is its row.
wait_until prints row_lines || fail "no rows seen in the menu"
ablage_y=$(row_lines | sed -n 1p)
[ -n "$ablage_y" ] || { fail "the Ablage row was not found"; report; }
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$ablage_y" "$src/Foto.png" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_until test -f "$m/Ablage/Foto.png" ||
  fail "the drop on the Ablage row of a tall level did not land in Ablage: Ablage holds $(ls "$m/Ablage" | tr '\n' ' '), the level's folder $(ls "$m" | grep -v '^Ordner' | tr '\n' ' ')"
dropped() { find "$m" -name Foto.png | sed "s|$m/||" | tr '\n' ' '; }
# Each drop below names only where its own copy went.
find "$m" -name Foto.png -delete

# Scrolled to its end, the last row shown is Ordner 60.
xdotool key --window "$win" End
last_is_60() { row_states 'Ordner 60' | grep -qw selected; }
wait_until last_is_60 || fail "End did not select Ordner 60"
last_y=$(row_lines | tail -n 1)
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$last_y" "$src/Foto.png" >"$work/xdnd.out" 2>&1 ||
  fail "the drop on the scrolled list was not finished: $(cat "$work/xdnd.out")"
wait_until test -f "$m/Ordner 60/Foto.png" ||
  fail "the drop on the last row of the scrolled list did not land in Ordner 60: $(dropped)"
find "$m" -name Foto.png -delete

# Scrolled by the wheel from the top, three rows a notch: the drop goes into the row shown at
# the pointer.
xdotool key --window "$win" Home
wait_until row_selected Ablage || fail "Home did not select Ablage"
xdotool mousemove --window "$win" 40 "$ablage_y" click --repeat 3 --delay 100 5
# Settled once Ordner 20 shows in the middle of the list and stays there.
wheel_settled() {
  local before
  before=$(box 'list item' 'Ordner 20') && [ -n "$before" ] && sleep 0.2 && [ "$(box 'list item' 'Ordner 20')" = "$before" ]
}
wait_until wheel_settled || fail "the wheel did not bring Ordner 20 into view"
read -r rx ry rw rh < <(box 'list item' 'Ordner 20')
read -r wx wy _ < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 $((ry - wy + rh / 2)) "$src/Foto.png" >"$work/xdnd.out" 2>&1 ||
  fail "the drop on the list scrolled by the wheel was not finished: $(cat "$work/xdnd.out")"
wait_until test -f "$m/Ordner 20/Foto.png" ||
  fail "the drop on Ordner 20 of the list scrolled by the wheel did not land there: $(dropped)"
find "$m" -name Foto.png -delete

# Scrolled to its end, then searched: the 15 rows found show from the top, and a drop on the
# first goes into it.
xdotool key --window "$win" End
wait_until last_is_60 || fail "End did not select Ordner 60 before the search"
xdotool type --delay 50 0
searched() { read_out | grep -q $'label\tSuche: 0'; }
wait_until searched || fail "typing 0 searched nothing"
found_shown() { [ "$(row_lines | wc -l)" -eq 15 ]; }
wait_until found_shown || { fail "the 15 rows found after End do not show: $(row_lines | wc -l) rows drawn"; report; }
first_y=$(row_lines | sed -n 1p)
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$first_y" "$src/Foto.png" >"$work/xdnd.out" 2>&1 ||
  fail "the drop on the searched list was not finished: $(cat "$work/xdnd.out")"
wait_until test -f "$m/Ordner 01/Foto.png" ||
  fail "the drop on the first row found did not land in Ordner 01: $(dropped)"

kill -TERM "$pid"
wait_for_end
report
