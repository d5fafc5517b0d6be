#!/usr/bin/env bash
# The forward key, level after level, through 22 nested folders, with the real program on a
# screen too narrow for them all: every press opens one level deeper, also in the levels that
# turn back for want of room and stand over earlier ones, and the other key goes back one level
# at a time. With the pointer resting where the levels come to stand, at twice the scale, and
# in a right-to-left language, where Left goes deeper.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display deep-levels-keys
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

names=(A B C D E F G H I J K L M N O P Q R S T U V)
d="$work/menu"
for n in "${names[@]}"; do d="$d/$n"; done
mkdir -p "$d"
: >"$d/ende.txt"

# A right-to-left language opens the menu to the left, as its first start sets.
for run in "left to right:de:right:1:Right:Left" "scale 2:de:right:2:Right:Left" "right to left:ar:left:1:Left:Right"; do
  IFS=: read -r name language side scale forward back <<<"$run"
  printf 'root = "%s"\nlanguage = "%s"\nopen_direction = "%s"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
    "$work/menu" "$language" "$side" >"$config"
  QT_SCALE_FACTOR=$scale start_with_menu
  press() { xdotool key --window "$win" "$1"; }
  press Down
  wait_until row_selected A || { fail "$name: Down did not select A"; report; }
  # The pointer rests mid-screen on the rows' line, where the deeper levels will stand.
  read -r _ ay _ ah <<<"$(box 'list item' A)"
  xdotool mousemove 640 $((ay + ah / 2))
  deepest=0
  for i in $(seq 1 21); do
    press "$forward"
    wait_until row_selected "${names[i]}" \
      || { fail "$name: $forward on ${names[i-1]} (level $i) did not open the next level: ${names[i-1]} is $(row_states "${names[i-1]}")"; break; }
    deepest=$i
  done
  if [ "$deepest" -eq 21 ]; then
    press "$forward"
    wait_until row_selected ende.txt || fail "$name: $forward on V did not open the last level"
    for i in 21 20 19; do
      press "$back"
      wait_until row_selected "${names[i]}" || fail "$name: $back did not go back to ${names[i]}: it is $(row_states "${names[i]}")"
    done
  fi
  kill -TERM "$pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
done
report
