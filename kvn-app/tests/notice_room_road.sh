#!/usr/bin/env bash
# The room a level keeps for its notice, in the real program: an undo offer that wraps in a
# narrow level makes the level grow; when the level widens (a long name arrives, or the entry
# itself is renamed to one) the offer takes the room it needs at the new width, every row stays
# in sight, and when the offer goes, its room goes too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display notice-room
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Eins" "$m/Zwei"
for name in Anton Berta Cara Dora; do printf 'x\n' >"$m/$name.txt"; done
for i in $(seq -w 1 15); do printf 'x\n' >"$m/Eins/n$i.txt"; done
for name in a b; do printf 'x\n' >"$m/Zwei/$name.txt"; done
# Levels as wide as twice the default: a long name widens a narrow one far enough for the offer
# to need fewer lines.
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nwidth_max_percent = 200\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
long="$(printf 'Lang%.0s' $(seq 1 60))"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'; }
box() { /usr/bin/python3 "$tests/atspi_box.py" Korvelin "$1" "$2" 2>/dev/null; }
# The room under the named row down to the window's foot (the row's level the tallest).
room_below() {
  local wy wh ry rh
  read -r _ wy _ wh < <(geometry)
  read -r _ ry _ rh < <(box 'list item' "$1") || return 1
  echo $((wy + wh - ry - rh))
}
# The offer whose text begins so fits its lines: its footer is no more than a line higher than
# its text, and the rows of its level ($2 its first row, $3 rows in all) are all drawn above
# it. What falls short is told in $why.
offer_fits() {
  local wx wy bx by bw bh rx ry rw ink lines drawn
  why=""
  read -r wx wy _ _ < <(geometry)
  read -r bx by bw bh < <(box 'push button' "$1") || { why="no offer reads '$1…'"; return 1; }
  read -r rx ry rw _ < <(box 'list item' "$2") || { why="no row $2"; return 1; }
  python3 "$tests/x11_grab.py" "$work/level.png" "$win" 2>/dev/null || { why="no picture"; return 1; }
  # Within the box, off the level's frame around it.
  read -r lines ink < <(python3 "$tests/ink_rows.py" "$work/level.png" $((bx - wx + 2)) $((by - wy + 2)) $((bw - 4)) $((bh - 4)))
  drawn=$(python3 "$tests/row_bands.py" "$work/level.png" $((rx - wx + 30)) $((rx - wx + rw - 10)) $((ry - wy)) $((by - wy)) | head -n1)
  [ $((bh - ink)) -le 16 ] || why="the offer's footer is $bh high for its text, $ink high in $lines runs of lines"
  [ "$drawn" = "$3" ] || why="${why:+$why; }$drawn of $3 rows drawn above the offer"
  [ -z "$why" ]
}

# A 15-row level: Delete twice offers to undo the trash, over three lines at its width; once
# Ctrl+Z took it back, the level is as high as before again, without room for those lines.
press Home Right
wait_until row_selected n01.txt || fail "Right did not open Eins with n01.txt selected"
before=$(room_below n15.txt)
press Down Down
wait_until row_selected n03.txt || fail "Down Down did not select n03.txt"
press Delete Delete
wait_until test ! -e "$m/Eins/n03.txt" || fail "Delete twice did not trash n03.txt"
wait_until prints box 'push button' '„n03.txt“' || fail "no undo offer for n03.txt"
press ctrl+z
wait_until test -f "$m/Eins/n03.txt" || fail "Ctrl+Z did not bring n03.txt back"
wait_until prints_nothing box 'push button' '„n03.txt“' || fail "the undo offer stays after the undo"
back_below() { [ "$(room_below n15.txt)" -le $((before + 13)) ]; }
wait_until back_below ||
  fail "after the offer went the level keeps $(room_below n15.txt) px under its last row, $before before the offer"

# A narrow level with an offer over three lines widens when a long name arrives from outside:
# the offer keeps only the lines it needs there.
press Left Down
wait_until row_selected Zwei || fail "Left and Down did not select Zwei"
press Right
wait_until row_selected a.txt || fail "Right did not open Zwei with a.txt selected"
read -r _ _ narrow _ < <(geometry)
press Delete Delete
wait_until test ! -e "$m/Zwei/a.txt" || fail "Delete twice did not trash a.txt"
wait_until offer_fits '„a.txt“' b.txt 1 || fail "the offer in the narrow level: $why"
: >"$m/Zwei/Emil $long.txt"
wider() { read -r _ _ w _ < <(geometry); [ "$w" -gt "$narrow" ]; }
wait_until wider || fail "the level did not widen for the long name"
wait_until offer_fits '„a.txt“' b.txt 2 || fail "the offer in the widened level: $why"

# The entry of a narrow level renamed to a long name: the level widens, and the renamed row
# and the offer both show.
press Left
wait_until row_selected Zwei || fail "Left did not go back to Zwei"
press End
wait_until row_selected Dora.txt || fail "End did not select Dora.txt"
press F2
xdotool type --window "$win" --delay 5 "Dora $long"
press Return
wait_until test -f "$m/Dora $long.txt" || fail "the rename did not happen: $(ls "$m" | cut -c1-20 | tr '\n' ' ')"
wait_until offer_fits '„Dora.txt“' Eins 6 || fail "the offer after the rename: $why"

kill -TERM "$pid"
wait_for_end
report
