#!/usr/bin/env bash
# The menu's dialogs under openbox with its frame, with the menu moved to the middle of the
# screen, each opened five times and closed another way each time (Cancel, Escape, the window
# manager's close, Alt+F4): the launcher question, the copy-or-move question and the link
# dialog stand with their frame's top at the menu's top and its left edge 8 px right of the
# menu, and the menu has the keyboard again after each close. With the menu low on the screen
# they stand on the work area's bottom, at the first opening too: before a dialog was ever shown
# its frame was guessed 40 px high, and the first one stood 15 px above openbox's place.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon xclip
need_python_xlib
need_pyatspi
own_display dialogs-beside-menu
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
start_link_site

m="$work/menu"
mkdir -p "$m/Ablage" "$work/quelle"
printf 'alt\n' >"$m/Ablage/Brief.txt"
printf 'neu\n' >"$work/quelle/Brief.txt"
printf '[Desktop Entry]\nType=Application\nName=Starter\nExec=%s\n' "$work/nowhere" >"$m/Starter.desktop"
chmod 644 "$m/Starter.desktop"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
printf 'x = 300\ny = 250\nfrom_bottom = false\npoints = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

question_window() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1; }
framed() { [ -n "$(frame_extents "$(question_window)")" ]; }
# The frame's corner once openbox stopped moving it: "x y".
frame_corner() {
  local q x y left top
  q=$(question_window)
  read -r x y _ _ <<<"$(window_box "$q")"
  read -r left _ top _ <<<"$(frame_extents "$q")"
  echo "$((x - left)) $((y - top))"
}
still_corner() {
  local now
  now=$(frame_corner)
  [ "$now" = "${last_corner:-}" ] && return 0
  last_corner=$now
  return 1
}
beside_menu() {
  local mx my mw q h top bottom lowest
  read -r mx my mw _ <<<"$(window_box "$win")"
  wait_until framed || { fail "openbox did not frame the $what ($how)"; return; }
  last_corner=""
  wait_until still_corner
  # No higher than its frame's height above the work area's bottom.
  q=$(question_window)
  read -r _ _ _ h <<<"$(window_box "$q")"
  read -r _ _ top bottom <<<"$(frame_extents "$q")"
  lowest=$((work_bottom - h - top - bottom))
  [ "$my" -gt "$lowest" ] && my=$lowest
  near_place "$last_corner" "$((mx + mw + 8)) $my" ||
    fail "the $what ($1. opening) stands with its frame at $last_corner, not $((mx + mw + 8)) $my beside the menu at $mx $my, $mw wide"
}
# Closes the question the given way; the menu stays and has the keyboard.
close_question() {
  case $1 in
    Cancel) click_on "push button" "Abbrechen" ;;
    Escape) xdotool key Escape ;;
    close) /usr/bin/python3 "$tests/x11_close.py" "$(question_window)" ;;
    Alt+F4) xdotool key alt+F4 ;;
  esac
  wait_until prints_nothing question_window || { fail "$1 left the $what open"; report; }
  need_menu "after $1 on the $what"
  wait_until menu_has_keys || fail "the menu has not the keyboard after $1 on the $what"
}
# Opens the question by the given command, once for each way of closing it given (all five
# when none is).
round() {
  local open="$1" round=0
  for how in ${2:-Cancel Escape close Alt+F4 Escape}; do
    round=$((round + 1))
    focus_menu
    $open
    wait_until prints question_window || { fail "no $what ($round. opening)"; report; }
    beside_menu "$round"
    close_question "$how"
  done
}

read -r _ work_top _ work_height _ <<<"$(xprop -root _NET_WORKAREA | sed 's/.* = //' | tr -d ',')"
work_bottom=$((work_top + work_height))

all_rounds() {
  title='Unbekannter Programmstarter' what="launcher question"
  round open_launcher "$@"
  title='Kopieren oder verschieben' what="copy-or-move question"
  round drop_on_ablage "$@"
  title='Link speichern' what="link dialog"
  round paste_address "$@"
}
open_launcher() { xdotool key --delay 80 End Return; }
drop_on_ablage() {
  local rx ry rw rh wx wy
  read -r rx ry rw rh < <(box 'list item' 'Ablage')
  read -r wx wy _ _ < <(window_box "$win")
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/Brief.txt" \
    >"$work/xdnd.out" 2>&1 || fail "the drop on Ablage was not finished: $(cat "$work/xdnd.out")"
}
paste_address() {
  offer_text "$site/handbuch"
  focus_menu
  xdotool key ctrl+v
}
start_with_menu
all_rounds

# Low on the screen, in a new run whose dialogs were never shown.
kill -TERM "$pid"
wait_for_end
printf 'x = 300\ny = %s\nfrom_bottom = false\npoints = true\n' "$((work_bottom - 120))" \
  >"$XDG_CONFIG_HOME/korvelin/position.toml"
start_with_menu
all_rounds "Escape Cancel"

kill -TERM "$pid"
wait_for_end
report
