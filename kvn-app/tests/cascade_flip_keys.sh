#!/usr/bin/env bash
# The arrow keys in a cascade that turns back mid-way, with the real program: opened at the
# screen's middle, four levels stand left to right and the fifth finds no room on the right,
# so it opens to the left of the fourth. Right still opens the fourth level's folder and, in
# the fifth, the next folder, although the fifth stands left of its parent; Left goes back one
# level at a time, also on a file row.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display cascade-flip
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
d="$m"
for l in 1 2 3 4 5; do
  d="$d/L$l"
  mkdir -p "$d"
  for i in 1 2; do : >"$d/datei-$l-$i.txt"; done
done
printf 'root = "%s"\nlanguage = "de"\nappear_at_mouse_location = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^\[vorwärmen\] '
xdotool mousemove 640 300 key ctrl+super+m
wait_menu shown || report
focus_menu
# Out of the way, so that no row is hovered.
xdotool mousemove 5 790
press() { xdotool key --delay 80 "$@"; }
left_of_row() { /usr/bin/python3 "$tests/atspi_box.py" Korvelin "list item" "$1" | awk '{print $1}'; }

press Down Right Right Right
wait_until row_selected L4 || { fail "Down and three Rights did not reach the fourth level's folder L4"; report; }
press Right
wait_until row_selected L5 || { fail "Right on L4 did not open it: L4 is $(row_states L4)"; report; }
x4=$(left_of_row L4) x5=$(left_of_row L5)
[ "$x5" -lt "$x4" ] || fail "the fifth level did not turn to the left (L4 at x $x4, L5 at x $x5): the screen is too wide for this road"
press Right
wait_until row_selected datei-5-1.txt \
  || fail "Right in the fifth level, left of its parent, did not open L5: L5 is $(row_states L5)"
not_selected() { ! row_selected "$1"; }
press Left
wait_until not_selected datei-5-1.txt || fail "Left in the sixth level did not go back to L5: datei-5-1.txt is $(row_states datei-5-1.txt)"
press Left
wait_until not_selected L5 || fail "Left in the fifth level did not go back to the fourth, right of it: L5 is $(row_states L5)"
row_selected L4 || fail "Left in the fifth level did not give the keys to L4: $(row_states L4)"
press Down
wait_until row_selected datei-3-1.txt || fail "Down in the fourth level did not select datei-3-1.txt"
press Left
wait_until not_selected datei-3-1.txt \
  || fail "Left on a file row of the fourth level did nothing: datei-3-1.txt is $(row_states datei-3-1.txt)"
row_selected L3 \
  || fail "Left on a file row of the fourth level did not go back to the third level's row L3: $(row_states L3)"

kill -TERM "$pid"
wait_for_end
report
