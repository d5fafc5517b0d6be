#!/usr/bin/env bash
# A sub-level shows whole from its first picture with the real program: a folder of 60 entries
# opened by the pointer resting on its row, the first time after the start and again after a
# close let the menu's views go, never shows its level with only some of its rows (header
# alone, rows coming in). Every picture of the place where it opens is taken while it opens.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display first-picture
window_manager
own_session_bus

menu_folder="$work/menu"
mkdir -p "$menu_folder/a-lang"
for i in $(seq -w 1 60); do : >"$menu_folder/a-lang/eintrag-$i.txt"; done
: >"$menu_folder/datei-1.txt"
: >"$menu_folder/datei-2.txt"
printf 'root = "%s"\n' "$menu_folder" >"$config"

start_program
wait_for_log "$all_stages" || report
wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
wait_for_log '^\[vorwärmen\] ' || report

for round in "after the start" "after a close"; do
  xdotool mousemove 0 0 key ctrl+super+m
  wait_menu shown "$round" || report
  read -r wx wy < <(window_corner "$win")
  width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
  height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" || { fail "no picture of the menu ($round)"; report; }
  mapfile -t rows < <(python3 "$tests/row_bands.py" "$work/menu.png" 30 $((width - 10)) 40 $((height - 30)))
  [ "${rows[0]:-0}" -eq 3 ] || { fail "level 0 shows ${rows[0]:-0} rows, 3 expected ($round)"; report; }
  # The rows follow the pointer once it is moved on purpose: a burst over a file's row first.
  burst=()
  for x in $(seq 20 15 200); do burst+=(mousemove $((wx + x)) $((wy + rows[2])) sleep 0.03); done
  xdotool "${burst[@]}"
  read -r screen_height < <(xwininfo -root | awk '/Height:/{print $NF}')
  # The sub-level opens beside level 0, growing up or down: the whole screen's height beside it.
  mapfile -t pictures < <(python3 "$tests/opening_pictures.py" "$((wx + width + 4)),0,300,$screen_height" 5 140 \
                            "$((wx + 40)),$((wy + rows[1]))")
  whole=${pictures[-1]:-0}
  [ "$whole" -ge 10 ] || fail "the sub-level ends with $whole rows of text, a screenful expected ($round)"
  for shown in "${pictures[@]}"; do
    [ "$shown" -eq 0 ] || [ "$shown" -eq "$whole" ] ||
      fail "a picture of the opening sub-level shows $shown of its $whole rows of text ($round): ${pictures[*]}"
  done
  xdotool key Escape
  wait_menu hidden "$round" || report
  # The close lets the views go a moment later.
  stays_hidden || fail "the menu showed again after its close ($round)"
done
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
