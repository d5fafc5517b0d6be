#!/usr/bin/env bash
# A button held on a folder's row stops its pending opening: the level beside does not open
# while the button is down, however long past the opening delay; the click then opens it.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop
own_display row-press
window_manager

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop/Unterordner"
for name in Alpha.txt Beta.txt; do printf 'x\n' >"$desktop/$name"; done
printf 'x\n' >"$desktop/Unterordner/Innen.txt"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'open_delay_ms = 1000\nuse_fading = false\n' >"$config"

window_width() { xwininfo -id "$win" | awk '/Width:/{print $NF}'; }

start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
xdotool mousemove 0 0
xdotool key ctrl+super+m
wait_menu shown || report
level_width=$(window_width)
height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
python3 "$tests/x11_grab.py" "$work/menu.png" "$win" || fail "no picture of the menu"
mapfile -t rows < <(python3 "$tests/row_bands.py" "$work/menu.png" 30 $((level_width - 10)) 40 $((height - 30)))
[ "${rows[0]:-0}" -eq 3 ] || { fail "level 0 shows ${rows[0]:-0} rows, 3 expected"; report; }

# The folder comes first. The rows follow the pointer once it is moved on purpose (a burst of
# motion after the hot key): resting on the folder then opens it after the delay, and leaving
# it for a file closes the level again.
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
wait_width() {
  for _ in $(seq 1 300); do
    [ "$1" = opened ] && [ "$(window_width)" -ge $((2 * level_width - 10)) ] && return 0
    [ "$1" = closed ] && [ "$(window_width)" -lt $((2 * level_width - 10)) ] && return 0
    sleep 0.1
  done
  fail "the folder's level is not $1 ($2)"
  report
}
burst=()
for x in $(seq 20 15 200); do burst+=(mousemove $((wx + x)) $((wy + rows[3])) sleep 0.03); done
xdotool "${burst[@]}"
xdotool mousemove $((wx + 40)) $((wy + rows[1]))
wait_width opened "resting on the folder"
xdotool mousemove $((wx + 40)) $((wy + rows[3]))
wait_width closed "the pointer on a file"

# Back on the folder with the button going down at once: three times the opening delay with
# the button down, and the absence of the level is the point.
xdotool mousemove $((wx + 40)) $((wy + rows[1])) mousedown 1
sleep 3
[ "$(window_width)" -lt $((2 * level_width - 10)) ] || fail "the folder opened while the button was down"

# The release is a click on the folder, which opens it.
xdotool mouseup 1
wait_width opened "the click on the folder"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
