#!/usr/bin/env bash
# With appear_at_mouse_location the real program opens its menu at the pointer: the hot key
# pressed with the pointer somewhere on the screen puts the first level's corner there, and
# near the screen's edges the menu stays inside the work area, standing on the pointer's row
# where there is no room below it.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop
own_display menu-at-pointer
window_manager

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
for name in Alpha.txt Beta.txt Gamma.txt Delta.txt; do printf 'x\n' >"$desktop/$name"; done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'appear_at_mouse_location = true\nuse_fading = false\n' >"$config"

geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'; }
near() { [ $(($1 - $2)) -le 1 ] && [ $(($2 - $1)) -le 1 ]; }

start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')

# Opens the menu with the hot key with the pointer at x,y and waits (20 s at most) until the
# window stands where `placed` says, given its geometry; it never leaves the work area.
open_at() {
  local what="$1" px="$2" py="$3"
  xdotool mousemove "$px" "$py"
  xdotool key ctrl+super+m
  wait_menu shown "$what"
  for _ in $(seq 1 200); do
    read -r wx wy ww wh < <(geometry)
    placed && break
    sleep 0.1
  done
  placed || fail "$what: the menu stands at ${wx},${wy} ${ww}x${wh}"
  if [ "$wx" -lt "$ax" ] || [ "$wy" -lt "$ay" ] || [ $((wx + ww)) -gt $((ax + aw)) ] || [ $((wy + wh)) -gt $((ay + ah)) ]; then
    fail "$what: menu at ${wx},${wy} ${ww}x${wh} leaves the work area ${ax},${ay} ${aw}x${ah}"
  fi
}
close_menu() {
  xdotool key Escape
  wait_menu hidden "$1"
  sleep 0.3  # a hot key within 150 ms of a close counts as the closing press
}

# Its first level's top-left corner at the pointer, and there again after the pointer moved on.
placed() { near "$wx" 300 && near "$wy" 200; }
open_at "pointer at 300,200" 300 200
close_menu "first"
placed() { near "$wx" 700 && near "$wy" 150; }
open_at "pointer at 700,150" 700 150
close_menu "second"

# In the bottom-right corner: kept inside, its right edge at the work area's, its bottom on
# the pointer's row.
bx=$((ax + aw - 5)) by=$((ay + ah - 20))
placed() { near $((wx + ww)) $((ax + aw)) && near $((wy + wh)) "$by"; }
open_at "pointer in the bottom-right corner" "$bx" "$by"
close_menu "bottom right"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
