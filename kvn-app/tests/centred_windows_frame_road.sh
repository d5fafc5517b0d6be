#!/usr/bin/env bash
# At twice the scale under openbox, whose frame is 25 px high at any scale, the feedback window
# and the settings window open for the first time centred on the work area with their frame
# (within 3 px), and the settings window, too tall for the screen, fills the work area's height
# rather than leaving a strip below it: their place and size are not worked out with a title
# bar guessed at 40 logical pixels, twice the real one here.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
need_python_xlib
own_display centred-windows-frame 1920x1080
window_manager
panel_along_top
own_session_bus
export QT_SCALE_FACTOR=2
menu_folder="$work/menu"
mkdir -p "$menu_folder"
printf 'x\n' >"$menu_folder/Anton.txt"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$menu_folder" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
work_top=27 work_bottom=1080

# The framed window's room above and below it in the work area: "above below".
room() {
  local x y w h l r t b
  read -r x y w h <<<"$(window_box "$1")"
  read -r l r t b <<<"$(frame_extents "$1")"
  echo "$((y - t - work_top)) $((work_bottom - y - h - b))"
}
shown_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# Waits for the framed window of that title to stand still; its id in $found.
settled() {
  wait_until prints shown_named "$1" || { fail "no window named $1"; report; }
  found=$(shown_named "$1")
  wait_until window_framed "$found" || fail "openbox did not frame $1"
  last_window_box=""
  wait_until window_still "$found"
}

start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
xdotool key ctrl+b
settled '^Feedback senden$'
read -r above below <<<"$(room "$found")"
[ $((above - below)) -le 3 ] && [ $((below - above)) -le 3 ] ||
  fail "the feedback window stands $above px below the work area's top and $below px above its bottom"
/usr/bin/python3 "$tests/x11_close.py" "$found"

second_start --settings
settled '^Einstellungen$'
read -r above below <<<"$(room "$found")"
[ "$above" -ge 0 ] && [ "$below" -ge 0 ] && [ $((above + below)) -le 3 ] ||
  fail "the settings window stands $above px below the work area's top and $below px above its bottom"

kill -TERM "$pid"
wait_for_end
report
