#!/usr/bin/env bash
# "Automatisch" for the function keys and the search text on the Header and footer page, with
# the real program under openbox: the menu opening upwards from its corner at the screen's foot
# shows its "…" key in the footer, below the rows; dragged by its title into the screen's upper
# half, where it hangs from its top edge, the key stands in the header again, and dragged back
# down into the lower half, where the menu grows upwards, in the footer once more. Automatic
# used to put the key in the header always.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display automatic-bar-places
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
for name in Alpha.txt Beta.txt Gamma.txt; do printf 'x\n' >"$HOME/Menü/$name"; done
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nsearch_bar_position = "auto"\nfunction_keys_position = "auto"\n' \
  "$HOME/Menü" >"$config"

# Where the "…" key stands: "footer" in the lower half of the menu window, "header" in the upper.
key_place() {
  local ky kh wy wh
  read -r _ ky _ kh <<<"$(box "push button" "Einstellungen und mehr")"
  read -r _ wy _ wh <<<"$(window_box "$win")"
  [ -n "${kh:-}" ] && [ -n "${wh:-}" ] || return 1
  if [ $((ky + kh / 2)) -gt $((wy + wh / 2)) ]; then echo footer; else echo header; fi
}
key_in() { [ "$(key_place)" = "$1" ]; }
# Drags the menu by its title by (dx, dy) in steps, as a hand would, and waits until the move
# is stored.
drag_menu() {
  local x y before
  read -r x y _ <<<"$(window_box "$win")"
  before=$(cat "$places" 2>/dev/null)
  x=$((x + 60)) y=$((y + 20))
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  moved() { [ "$(window_box "$win")" != "$1" ]; }
  local start
  start=$(window_box "$win")
  xdotool mousemove $((x + $1 / 10)) $((y + $2 / 10))
  wait_seconds=10 wait_until moved "$start"
  for step in 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + $1 * step / 10)) $((y + $2 * step / 10))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  stored() { [ "$(cat "$places" 2>/dev/null)" != "$before" ] && grep -q '^points = true' "$places"; }
  wait_until stored || fail "the drag by $1,$2 stored no place: $(cat "$places" 2>/dev/null)"
}
places="$XDG_CONFIG_HOME/korvelin/position.toml"

start_with_menu
wait_until key_in footer ||
  fail "opening upwards from the screen's foot, the menu shows its \"…\" key in the $(key_place), not in the footer"
drag_menu 400 -450
wait_until key_in header ||
  fail "hanging from its top edge in the screen's upper half, the menu shows its \"…\" key in the $(key_place), not in the header"
drag_menu 0 450
wait_until key_in footer ||
  fail "dragged back into the lower half, the menu shows its \"…\" key in the $(key_place), not in the footer"

kill -TERM "$pid"
wait_for_end
report
