#!/usr/bin/env bash
# The box that a resting pointer brings up under a row whose name is cut, with the real program,
# goes when its row moves away under the resting pointer: when the trash question grows the
# level at the screen's bottom, the window grows upward and the box went along with its row,
# covering the question and the row now under the pointer; and when the wheel scrolls the level.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display tooltip-row-moves
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
long="Gustav und sein recht langer Name, den die Zeile nicht fasst"
: >"$m/$long.txt"
for name in Anton Berta Caesar Dora Emil Friedrich Heinrich; do : >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

# The menu opens at the pointer, at the screen's bottom: it can grow only upward.
xdotool mousemove 600 790
start_with_menu '^\[vorwärmen\] '

# Lines of dark text at the left of the list, below the header's search icon and above the
# footer's beetle (the rows' icons there are light, their names start further right): only the
# box's lines of the name.
box_lines() {
  local wh
  read -r _ _ _ wh <<<"$(window_box "$win")"
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/row_bands.py" "$work/menu.png" 2 30 40 $((wh - 30)) | head -n1
}
tip_shown() { [ "$(box_lines)" -ge 1 ]; }
no_tip() { [ "$(box_lines)" -eq 0 ]; }
# The pointer comes to rest on the row $1.
rest_on() {
  local rx ry rh
  read -r rx ry _ rh <<<"$(wait_until box "list item" "$1")"
  [ -n "${rh:-}" ] || { fail "no row $1: $(read_out)"; report; }
  pointer_comes_to_rest $((rx + 40)) "$ry" "$rh"
}

rest_on Gustav
wait_until tip_shown || { fail "no box came up under the resting pointer"; report; }
read -r _ y_before _ <<<"$(window_box "$win")"
xdotool key --window "$win" Delete
moved_up() { local y; read -r _ y _ <<<"$(window_box "$win")"; [ "$y" -lt "$y_before" ]; }
wait_until moved_up || { fail "the trash question did not grow the window upward"; report; }
wait_seconds=10 wait_until no_tip || fail "the box stayed after the window grew upward: $(box_lines) lines of it"
[ -e "$m/$long.txt" ] || fail "the entry went to the trash on the first Delete"

# Many rows: the level scrolls; the wheel under the resting pointer moves the row away.
kill -TERM "$pid"
wait_for_end
xdotool mousemove 600 790
for i in $(seq 10 49); do : >"$m/Zeile $i.txt"; done
start_with_menu '^\[vorwärmen\] '
rest_on Gustav
wait_until tip_shown || { fail "no box came up in the long level"; report; }
read -r _ row_y _ <<<"$(box "list item" "Gustav")"
xdotool click 5
scrolled() { local y; read -r _ y _ <<<"$(box "list item" "Gustav")"; [ "${y:-$row_y}" -ne "$row_y" ]; }
wait_until scrolled || fail "the wheel did not scroll the level"
wait_seconds=10 wait_until no_tip || fail "the box stayed after the wheel scrolled the level: $(box_lines) lines of it"

kill -TERM "$pid"
wait_for_end
report
