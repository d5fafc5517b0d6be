#!/usr/bin/env bash
# The menu key on a row the wheel scrolled out of view, with the real program: the row the keys
# selected comes back into view and its context menu opens beside it, at its height, for the
# menu key and for Shift+F10, whether the wheel took the row away above or below the list.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display key-menu-scrolled-away
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for i in $(seq -w 1 40); do printf 'x\n' >"$m/Datei $i"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" "$@"; }
shown_row() { box 'list item' "$1" | grep -q .; }
# The one context menu opens with its top at the row's top, or its foot at the row's foot.
menu_beside() {
  local rx ry rw rh px py pw ph
  one_popup || return 1
  read -r rx ry rw rh < <(box 'list item' "$1") || return 1
  read -r px py pw ph < <(window_box "$(popups)") || return 1
  [ "$px" -ge $((rx + rw - 2)) ] || [ $((px + pw)) -le $((rx + 2)) ] || return 1
  [ "$py" -ge $((ry - 2)) ] && [ "$py" -le $((ry + 2)) ] && return 0
  [ $((py + ph)) -ge $((ry + rh - 2)) ] && [ $((py + ph)) -le $((ry + rh + 2)) ]
}

scrolled_away_menu() {
  local key="$1" row="$2" wheel="$3" wx wy ww wh
  wait_until row_selected "$row" || { fail "the keys did not select $row"; return; }
  read -r wx wy ww wh < <(window_box "$win")
  xdotool mousemove $((wx + 60)) $((wy + wh / 2))
  for _ in 1 2 3 4 5 6; do xdotool click "$wheel"; done
  wait_until eval '! shown_row "$row"' || { fail "the wheel left $row in view"; return; }
  press "$key"
  wait_until one_popup || { fail "$key on $row, scrolled out of view, opened no context menu"; return; }
  wait_until menu_beside "$row" ||
    fail "the context menu of $row by $key stands at $(window_box "$(popups)"), not beside its row ($(box 'list item' "$row"))"
  wait_popup_keys "the context menu of $row by $key"
  xdotool key Escape
  wait_until no_popup || fail "Escape did not close the context menu of $row"
  need_menu "after the context menu of $row"
  wait_until menu_has_keys || focus_menu
}

press Home
scrolled_away_menu Menu 'Datei 01' 5
press End
scrolled_away_menu shift+F10 'Datei 40' 4

kill -TERM "$pid"
wait_for_end
report
