#!/usr/bin/env bash
# The menu's dialogs on a desktop of two monitors of 1280 x 800 side by side, the right one at
# twice the scale, under openbox with its frame: the launcher question, the copy-or-move
# question and the link dialog opened beside a menu on the right monitor, then on the left one,
# then on the right one again, and in the other order after a restart. Each stands with its
# frame's top at the menu's top and its left edge 8 px (16 px at twice the scale) right of the
# menu, twice as wide on the right monitor as on the left. The toolkit used to move the hidden
# dialog onto the other monitor at its size in pixels: on the left monitor it came twice too
# wide and away from the menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrandr dbus-daemon xclip
need_python_xlib
need_pyatspi
own_display dialogs-two-scales 2560x800
side_by_side_monitors 1280 2
window_manager
own_session_bus
own_accessibility_bus
export QT_SCREEN_SCALE_FACTORS="1;2"
. "$tests/link_support.sh"
start_link_site

m="$work/menu"
mkdir -p "$m/Ablage" "$work/quelle"
printf 'neu\n' >"$work/quelle/Brief.txt"
printf '[Desktop Entry]\nType=Application\nName=Starter\nExec=%s\n' "$work/nowhere" >"$m/Starter.desktop"
chmod 644 "$m/Starter.desktop"
printf 'root = "%s"\nlanguage = "de"\nappear_at_mouse_location = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

question_window() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1; }
framed() { [ -n "$(frame_extents "$(question_window)")" ]; }
still() { window_still "$(question_window)"; }

open_menu_at() {
  xdotool mousemove "$1" 200 key ctrl+super+m
  wait_menu shown "$2" || report
  focus_menu
}
close_menu() {
  focus_menu
  xdotool key Escape
  wait_menu hidden "$1" || report
  sleep 0.3  # a hot key within 150 ms of a close counts as the closing press
}

open_launcher() { xdotool key --delay 80 End Return; }
drop_on_ablage() {
  local rx ry rw rh wx wy s=$1
  read -r rx ry rw rh < <(box 'list item' 'Ablage')
  read -r wx wy _ _ < <(window_box "$win")
  # The drop source speaks in the window's pixels, the screen reader in the toolkit's points.
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" $(((rx - wx / s) * s + rw * s / 2)) $(((ry - wy / s) * s + rh * s / 2)) \
    "$work/quelle/Brief.txt" >"$work/xdnd.out" 2>&1 || fail "the drop on Ablage was not finished: $(cat "$work/xdnd.out")"
}
paste_address() {
  offer_text "$site/handbuch"
  focus_menu
  xdotool key ctrl+v
}

# Opens the dialog beside a menu at pointer x $1 (scale $2), checks its place, records its
# width in $dialog_width and closes it and the menu.
opening() {
  local at=$1 s=$2 where="$3" mx my mw q x y w h left top bottom lowest
  open_menu_at "$at" "$where"
  $open "$s"
  wait_until prints question_window || { fail "no $what ($where)"; report; }
  wait_until framed || { fail "openbox did not frame the $what ($where)"; report; }
  last_window_box=""
  wait_until still
  q=$(question_window)
  read -r mx my mw _ <<<"$(window_box "$win")"
  read -r x y w h <<<"$(window_box "$q")"
  read -r left _ top bottom <<<"$(frame_extents "$q")"
  lowest=$((800 - h - top - bottom))
  [ "$my" -gt "$lowest" ] && my=$lowest
  near_place "$((x - left)) $((y - top))" "$((mx + mw + 8 * s)) $my" ||
    fail "the $what ($where) stands with its frame at $((x - left)) $((y - top)), not $((mx + mw + 8 * s)) $my beside the menu at $mx $my, $mw wide"
  dialog_width=$w
  xdotool key Escape
  wait_until prints_nothing question_window || { fail "Escape left the $what open ($where)"; report; }
  close_menu "after the $what ($where)"
}

# The dialog's width at scale 1 ($narrow) and 2 ($wide) agree with each other and with the
# first ones seen.
same_width() {
  local s=$1 where="$2" expected
  if [ "$s" = 1 ]; then expected=${narrow:-$dialog_width}; narrow=$expected; else expected=${wide:-$dialog_width}; wide=$expected; fi
  [ "$dialog_width" = "$expected" ] || fail "the $what ($where) is $dialog_width px wide, not $expected"
}
walk() {
  local at s where
  narrow="" wide=""
  for at in "$@"; do
    if [ "$at" -ge 1280 ]; then s=2 where="on the right monitor"; else s=1 where="on the left monitor"; fi
    where="$where, $run"
    opening "$at" "$s" "$where"
    same_width "$s" "$where"
  done
  if [ -n "$narrow" ] && [ -n "$wide" ]; then
    [ $((wide - 2 * narrow)) -ge -2 ] && [ $((wide - 2 * narrow)) -le 2 ] ||
      fail "the $what is $wide px wide on the right monitor and $narrow px on the left one, not twice as wide ($run)"
  fi
}
dialogs() {
  title='Unbekannter Programmstarter' what="launcher question" open=open_launcher
  walk "$@"
  title='Kopieren oder verschieben' what="copy-or-move question" open=drop_on_ablage
  walk "$@"
  title='Link speichern' what="link dialog" open=paste_address
  walk "$@"
}
# Only this run's lines count: the log still holds the ended one's.
start_run() {
  local lines=("$all_stages" '^Hotkey:        control\+super\+KeyM$' '^\[vorwärmen\] ') before=() i
  for i in "${!lines[@]}"; do before[i]=$(log_count "${lines[i]}"); done
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
  for i in "${!lines[@]}"; do wait_for_count "${lines[i]}" $((before[i] + 1)); done
}

run="right monitor first"
start_run
dialogs 1290 300 1290
kill -TERM "$pid"
wait_for_end

run="left monitor first"
start_run
dialogs 300 1290 300
kill -TERM "$pid"
wait_for_end
report
