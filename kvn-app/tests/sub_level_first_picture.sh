#!/usr/bin/env bash
# A sub-level shows whole from its first picture with the real program: a folder of 60 entries
# opened by the pointer resting on its row, the first time after the start and again after a
# close let the menu's views go, never shows its level with only some of its rows (header
# alone, rows coming in). Nor does it when it replaces a shown sibling of 5 entries, whose view
# holds fewer rows than it needs (in a new start, before any larger level was shown): the
# sibling's picture stays until the new level shows whole, in its place while the window grows
# up from the screen's bottom for the larger level. Every picture of the place where it opens
# is taken while it opens.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display first-picture
window_manager
own_session_bus

menu_folder="$work/menu"
mkdir -p "$menu_folder/a-fuenf" "$menu_folder/b-lang"
for i in $(seq -w 1 5); do : >"$menu_folder/a-fuenf/kurz-$i.txt"; done
for i in $(seq -w 1 60); do : >"$menu_folder/b-lang/eintrag-$i.txt"; done
: >"$menu_folder/datei-1.txt"
: >"$menu_folder/datei-2.txt"
printf 'root = "%s"\n' "$menu_folder" >"$config"

start_ready() {
  start_program
  wait_for_log "$all_stages" || report
  wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
  wait_for_log '^\[vorwärmen\] ' || report
}

# Shows the menu with the pointer resting on a file's row: the menu's place in $wx $wy, its
# rows' middles in $rows (their count first) and the screen's height in $screen_height.
show_menu() {
  xdotool mousemove 0 0 key ctrl+super+m
  wait_menu shown "$1" || report
  read -r wx wy < <(window_corner "$win")
  width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
  height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" || { fail "no picture of the menu ($1)"; report; }
  mapfile -t rows < <(python3 "$tests/row_bands.py" "$work/menu.png" 30 $((width - 10)) 40 $((height - 30)))
  [ "${rows[0]:-0}" -eq 4 ] || { fail "level 0 shows ${rows[0]:-0} rows, 4 expected ($1)"; report; }
  # The rows follow the pointer once it is moved on purpose: a burst over a file's row first.
  burst=()
  for x in $(seq 20 15 200); do burst+=(mousemove $((wx + x)) $((wy + rows[3])) sleep 0.03); done
  xdotool "${burst[@]}"
  read -r screen_height < <(xwininfo -root | awk '/Height:/{print $NF}')
}

# The pictures of the sub-level opened by the pointer on level 0's row $1: in each picture that
# differs from the one before, its rows of text with ink between the columns $2 and $3 of the
# level, in $pictures, the last one's in $whole; with a part of the place ($4: x,y,w,h there),
# whether each picture shows the first picture there, the last or another, in $kept.
open_from_row() {
  # The sub-level opens beside level 0, growing up or down: the whole screen's height beside it.
  local line
  pictures=() kept=()
  while read -r line; do
    pictures+=("${line%% *}")
    [ "$line" = "${line#* }" ] || kept+=("${line#* }")
  done < <(python3 "$tests/opening_pictures.py" "$((wx + width + 4)),0,300,$screen_height" "$2" "$3" \
             "$((wx + 40)),$((wy + rows[$1]))" ${4:+"$4"})
  whole=${pictures[-1]:-0}
}

close_menu() {
  xdotool key Escape
  wait_menu hidden "$1" || report
  # The close lets the views go a moment later.
  stays_hidden || fail "the menu showed again after its close ($1)"
}

start_ready
for round in "after the start" "after a close"; do
  show_menu "$round"
  open_from_row 2 5 140
  [ "$whole" -ge 10 ] || fail "the sub-level ends with $whole rows of text, a screenful expected ($round)"
  for shown in "${pictures[@]}"; do
    [ "$shown" -eq 0 ] || [ "$shown" -eq "$whole" ] ||
      fail "a picture of the opening sub-level shows $shown of its $whole rows of text ($round): ${pictures[*]}"
  done
  close_menu "$round"
done

# A new start: no view of a sub-level has held a screenful of rows yet.
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status at its quit"
mv "$log" "$log.first"
start_ready
show_menu "a sibling"
open_from_row 1 5 140
[ "$whole" -eq 6 ] || fail "the first sub-level ends with $whole rows of text, its header and 5 expected: ${pictures[*]}"
# The sibling's place, the window's height beside level 0.
read -r _ sibling_y < <(window_corner "$win")
sibling_height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
# From the shown sibling's row straight to the larger folder's row. Only the larger folder's
# names reach the columns 100 to 114, past the sibling's short names and before the header's
# button: a picture of the sibling, moved or not, shows none of them. The window may grow and
# move before its next frame, and the window system shows the sibling's picture moved meanwhile.
# The larger sibling needs more height than the room below the small one: the window grows up
# from the screen's bottom. The small sibling's picture stays where it is until the larger one
# is drawn, never carried up with the window's top nor replaced by the window's bare colour.
open_from_row 2 100 114 "0,$sibling_y,140,$sibling_height"
[ "$whole" -ge 10 ] || fail "the sibling ends with $whole long names, a screenful expected: ${pictures[*]}"
[ "${kept[0]:-}" ] || fail "no picture of the sibling's opening"
[ "$(read -r _ y < <(window_corner "$win"); echo "$y")" -lt "$sibling_y" ] ||
  fail "the window did not grow up for the larger sibling"
for shown in "${pictures[@]}"; do
  [ "$shown" -eq 0 ] || [ "$shown" -eq "$whole" ] ||
    fail "a picture of the sibling replacing the level of 5 rows shows $shown of its $whole rows: ${pictures[*]}"
done
for place in "${kept[@]}"; do
  [ "$place" != anders ] ||
    fail "a picture of the growing window shows neither the small sibling in its place nor the larger one: ${kept[*]}"
done
close_menu "a sibling"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
