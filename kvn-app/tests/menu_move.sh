#!/usr/bin/env bash
# Moving, resizing and resetting the menu of the real program under a window manager: a drag of
# the menu's heading moves it, the place is stored and the next opening comes back there; a reset
# request brings the menu back to its corner and forgets the place. A drag of the first level's
# side edge widens the menu while the button is held, the width is stored and stays through a
# reopening and a reset of the place; a double click on the edge gives the default width back.
# A menu that cascades to the left widens leftwards and keeps its right edge. The saved sizes
# are not taken for edits of config.toml from outside.
# Runs on a display and window manager of its own.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop
own_display menu-move
window_manager

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
for name in Alpha.txt Beta.txt Gamma.txt Delta.txt; do printf 'x\n' >"$desktop/$name"; done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\nclose_delay_ms = 5000\n' >"$config"
places="$XDG_CONFIG_HOME/korvelin/position.toml"

# x y width height of the menu window.
geometry() {
  xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# Opens the menu and waits until its place has settled; the geometry in wx wy ww wh.
open_menu() {
  second_start
  wait_menu shown || report
  local before=""
  for _ in $(seq 1 50); do
    read -r wx wy ww wh < <(geometry)
    [ "$before" = "$wx $wy $ww $wh" ] && return 0
    before="$wx $wy $ww $wh"
    sleep 0.1
  done
}
# Escape goes through the server like a typed key. Sent to the window instead, the press would
# reach the server and the release, once the press has closed the menu, only the gone window: the
# server would then repeat the held Escape into the next opening.
close_menu() {
  # The window manager's move may have left the keyboard elsewhere.
  xdotool windowactivate --sync "$win" 2>/dev/null
  for _ in $(seq 1 100); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && break; sleep 0.1; done
  xdotool key Escape
  wait_menu hidden
}
# Presses at (x, y) and drags by (dx, dy) in steps, keeping the button down.
drag_held() {
  local x=$1 y=$2 dx=$3 dy=$4
  xdotool mousemove "$x" "$y"
  sleep 0.2
  local start
  start=$(geometry)
  xdotool mousedown 1
  # The first step waits for the window to follow: on a loaded machine the program may take
  # the press only after the pointer has gone on, and the rest of the drag would be lost.
  xdotool mousemove $((x + dx / 10)) $((y + dy / 10))
  for _ in $(seq 1 100); do [ "$(geometry)" != "$start" ] && break; sleep 0.1; done
  for step in 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + dx * step / 10)) $((y + dy * step / 10))
    sleep 0.05
  done
}
# The same, then lets go.
drag() {
  drag_held "$@"
  sleep 0.2
  xdotool mouseup 1
}
# Waits until the menu window is about `width` wide (within 4 pixels); its geometry then in mx my
# mw mh.
wait_width() {
  for _ in $(seq 1 100); do
    read -r mx my mw mh < <(geometry)
    [ $((mw - $1)) -ge -4 ] && [ $((mw - $1)) -le 4 ] && return 0
    sleep 0.1
  done
  fail "the menu is $mw wide, about $1 expected${2:+ ($2)}"
  return 1
}
# Reads a key of a TOML file (a dotted path), empty when it is missing.
toml_value() {
  python3 - "$1" "$2" <<'PY'
import sys, tomllib
try:
    data = tomllib.load(open(sys.argv[1], "rb"))
except (OSError, tomllib.TOMLDecodeError):
    sys.exit(0)
for part in sys.argv[2].split("."):
    data = data.get(part) if isinstance(data, dict) else None
print("" if data is None else str(data).lower())
PY
}
wait_toml() {
  for _ in $(seq 1 100); do
    [ "$(toml_value "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$2 in $(basename "$1") is '$(toml_value "$1" "$2")', not '$3'"
  return 1
}

start_program
wait_for_log "$all_stages"
open_menu
corner="$wx $wy"
[ ! -e "$places" ] || [ -z "$(toml_value "$places" x)" ] || fail "opening alone stored a place: $(cat "$places")"

# A drag of the heading moves the menu; once let go, the place is stored.
drag $((wx + 40)) $((wy + 12)) 300 -200
for _ in $(seq 1 100); do read -r mx my _ _ < <(geometry); [ "$mx $my" != "$corner" ] && break; sleep 0.1; done
[ "$mx $my" != "$corner" ] || fail "the drag did not move the menu from $corner"
[ $((mx - wx)) -ge 250 ] && [ $((mx - wx)) -le 350 ] || fail "moved by $((mx - wx)) to the right, about 300 expected"
wait_toml "$places" points true
wait_toml "$places" x "$mx"
close_menu

# The next opening comes back to the moved place.
open_menu
[ "$wx $wy" = "$mx $my" ] || fail "the menu opened at $wx,$wy, not at its moved place $mx,$my"

# A reset request brings the shown menu back to its corner and forgets the place.
second_start --task reset
for _ in $(seq 1 100); do read -r wx wy _ _ < <(geometry); [ "$wx $wy" = "$corner" ] && break; sleep 0.1; done
[ "$wx $wy" = "$corner" ] || fail "after the reset the menu is at $wx,$wy, not at its corner $corner"
wait_toml "$places" x ""
close_menu
open_menu
[ "$wx $wy" = "$corner" ] || fail "after the reset the menu opened at $wx,$wy, not at its corner $corner"

# A drag of the first level's side edge widens the menu while the button is held: its names are
# short, so it stands at the narrowest width, and 150 pixels more are the full width.
narrow=$ww
foot=$((wy + wh))
drag_held $((wx + ww - 2)) $((wy + wh / 2)) 150 0
wait_width $((narrow + 150)) "while the edge is dragged"
xdotool mouseup 1
wait_toml "$config" width_min_percent 100
wait_width $((narrow + 150)) "after letting go"
# The corner is at the screen's foot: the menu keeps its left edge and its foot, its height
# following the room its notice needs at the new width (the opening's hint on one line).
[ "$mx $((my + mh))" = "$wx $foot" ] ||
  fail "the widened menu moved from its corner, left edge and foot $wx $foot, to $mx $((my + mh))"
close_menu
open_menu
wait_width $((narrow + 150)) "after opening again"

# A reset of the place keeps the size; a double click on the edge gives the default width back.
second_start --task reset
wait_width $((narrow + 150)) "after the place was reset"
xdotool mousemove $((mx + mw - 2)) $((my + mh / 2))
sleep 0.2
xdotool click --repeat 2 --delay 40 1
wait_width "$narrow" "after a double click on the edge"
wait_toml "$config" width_min_percent 50
wait_toml "$config" width_max_percent 100

# Moved into the right half, the menu cascades to the left and its side edge is its left one:
# a drag of that edge widens it leftwards, its right edge staying where it was through every
# step (of 9 and 10 pixels; the widths go in whole percentages, 3 pixels each).
drag $((mx + 40)) $((my + 12)) 800 0
for _ in $(seq 1 100); do read -r wx wy ww wh < <(geometry); [ "$wx" -ge $((mx + 700)) ] && break; sleep 0.1; done
wait_toml "$places" x "$wx"
right=$((wx + ww))
drag $((wx + 2)) $((wy + wh / 2)) -95 0
wait_width $((ww + 95)) "after a drag of the left edge"
wait_toml "$config" width_min_percent 82
read -r mx my mw mh < <(geometry)
[ $((mx + mw)) -eq "$right" ] || fail "the right edge moved from $right to $((mx + mw)) while the left edge was dragged"
# The sizes the drags saved are no changes of config.toml from outside.
only_outside_edit_logged
close_menu
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
