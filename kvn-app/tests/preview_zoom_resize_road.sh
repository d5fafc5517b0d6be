#!/usr/bin/env bash
# A picture zoomed to its own pixels in the preview (double click), then the window widened by
# a drag of its edge, with the real program under openbox: the picture stays sharp at 100 %,
# its own pixels, not swapped for one made to fit the wider area and blown up under the zoom.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-zoom-resize
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
squares_png "$m/Muster.png" ff00ff
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[vorwärmen\] '
xdotool key --window "$win" --delay 80 Down space
wait_until previewing Muster.png || { fail "no preview of Muster.png"; report; }
p=$(xdotool search --onlyvisible --name '^Vorschau: Muster.png$' | head -n1)
wait_until prints window_box "$p" || { fail "the preview window has no box"; report; }
read -r _ _ pw ph <<<"$(window_box "$p")"

sharp() { [ "$(area_colours "$p")" = "ff00ff ffffff" ]; }
zoomed() { read_out | grep -qxF $'label\t100 %\t'; }
xdotool mousemove --window "$p" $((pw / 2)) 200 click --repeat 2 --delay 80 1
wait_until zoomed || fail "a double click on the picture did not zoom it to 100 %"
wait_until sharp || fail "the picture at 100 % shows $(area_colours "$p"), not its two colours"

xdotool mousemove --window "$p" $((pw - 2)) $((ph / 2)) mousedown 1
follow_drag "$p" 1 0 || { fail "the edge drag did not widen the window: $(window_box "$p")"; report; }
read -r _ _ pw _ <<<"$(window_box "$p")"
xdotool mousemove_relative --sync 60 0 mousemove_relative --sync 60 0 mouseup 1
width_is() { read -r _ _ w _ <<<"$(window_box "$p")"; [ "${w:-}" = "$1" ]; }
wait_until width_is $((pw + 120)) || fail "the drag did not widen the window to $((pw + 120)): $(window_box "$p")"
# The drag is over once its size is remembered.
remembered() { python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb")).get("preview_size"))' "$config"; }
remembered_is() { [ "$(remembered)" = "$1" ]; }
wait_until remembered_is "[$((pw + 120)), $ph]" || fail "the size after the drag was not remembered: $(remembered)"
# The wheel pans the zoomed picture down, as a user looks on through it.
xdotool mousemove --window "$p" $((pw / 2)) 200 click 5
zoomed || fail "the resize left the zoom"
wait_until sharp || fail "after the resize the picture at 100 % shows $(area_colours "$p"), not its two colours"
holds_for 3 sharp || fail "after the resize the picture at 100 % went on to show $(area_colours "$p"), not its two colours"

kill -TERM "$pid"
wait_for_end
report
