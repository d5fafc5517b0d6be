#!/usr/bin/env bash
# A menu moved onto the second monitor, smaller than the first, keeps its place in position.toml:
# with the real program under openbox, the next start opens it there again; a start after that
# monitor has gone opens it, its sub-level too, wholly on the monitor that is left. It used to
# open 60 pixels inside that monitor's edge, the rest of it where no monitor shows it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xrandr dbus-daemon
own_display saved-place-monitor-gone 3200x1080
xrandr --setmonitor M0 1920/508x1080/286+0+0 screen >/dev/null || { fail "xrandr made no monitor M0"; report; }
xrandr --setmonitor M1 1280/338x720/190+1920+0 none >/dev/null || { fail "xrandr made no monitor M1"; report; }
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m/Ordner"
: >"$m/Ordner/Anton.txt"
: >"$m/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"
printf 'v1_offer = false\nv1_look_done = true\nx = 2500\ny = 200\nfrom_bottom = false\npoints = true\n' \
  >"$XDG_CONFIG_HOME/korvelin/position.toml"

# Whether the menu window lies within the screen columns from `left` to `right`.
within() {
  local x w
  read -r x _ w _ <<<"$(window_box "$win")"
  [ -n "$x" ] && [ "$x" -ge "$1" ] && [ $((x + w)) -le "$2" ]
}
two_levels() { [ "$(window_box "$win" | awk '{print $3}')" -gt "$first_width" ]; }
# One start of the program: the menu shown by the hot key, then a sub-level opened; both within
# the columns `left` to `right` (what for the messages).
menu_within() {
  local warmed
  warmed=$(log_count '^\[vorwärmen\] ')
  start_program
  wait_for_count '^\[vorwärmen\] ' $((warmed + 1)) || report
  xdotool mousemove 100 100 key ctrl+super+m
  wait_menu shown "$3" || report
  focus_menu
  first_width=$(window_box "$win" | awk '{print $3}')
  within "$1" "$2" || fail "$3, the menu opened at $(window_box "$win"), not within the columns $1 to $2"
  xdotool key Home Right
  wait_until two_levels || fail "Right on the folder opened no sub-level ($3): $(window_box "$win")"
  within "$1" "$2" || fail "$3, the menu with its sub-level stands at $(window_box "$win"), not within the columns $1 to $2"
  kill -TERM "$pid"
  wait_for_end
}

menu_within 1920 3200 "with both monitors"
xrandr --delmonitor M1 >/dev/null || { fail "xrandr did not take the second monitor away"; report; }
menu_within 0 1920 "after the second monitor went"
grep -qx 'x = 2500' "$XDG_CONFIG_HOME/korvelin/position.toml" ||
  fail "the place on the gone monitor was not kept for its return: $(cat "$XDG_CONFIG_HOME/korvelin/position.toml")"
report
