#!/usr/bin/env bash
# A wide picture in the preview, the window then widened by a drag of its right edge, with the
# real program under openbox: once the drag ends the picture is made again for the wider area
# and fills its width, not left at the size it was made for before, until something else in
# the window changes.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-resize-picture
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m"
# Five times as wide as high: the area's width sets its size at every window width.
magenta_png "$m/Breit.png" 3000 600
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[vorwärmen\] '
xdotool key --window "$win" --delay 80 Down space
wait_until previewing Breit.png || { fail "no preview of Breit.png"; report; }
p=$(xdotool search --onlyvisible --name '^Vorschau: Breit.png$' | head -n1)
wait_until prints window_box "$p" || { fail "the preview window has no box"; report; }
read -r _ _ pw ph <<<"$(window_box "$p")"
shown_width() { picture_edges Breit.png | head -n1 | cut -d' ' -f3; }
shown_width_is() { [ "$(shown_width)" = "$1" ]; }
# The picture area lies 20 pixels inside the window on either side.
wait_until shown_width_is $((pw - 40)) || fail "the picture is $(shown_width) wide in a $pw wide window, not $((pw - 40))"

xdotool mousemove --window "$p" $((pw - 2)) $((ph / 2)) mousedown 1
follow_drag "$p" 1 0 || { fail "the edge drag did not widen the window: $(window_box "$p")"; report; }
read -r _ _ pw _ <<<"$(window_box "$p")"
xdotool mousemove_relative --sync 80 0 mousemove_relative --sync 80 0 mouseup 1
width_is() { read -r _ _ w _ <<<"$(window_box "$p")"; [ "${w:-}" = "$1" ]; }
wait_until width_is $((pw + 160)) || fail "the drag did not widen the window to $((pw + 160)): $(window_box "$p")"
wait_until shown_width_is $((pw + 120)) ||
  fail "after the drag the picture is $(shown_width) wide in the $((pw + 160)) wide window, not $((pw + 120))"

kill -TERM "$pid"
wait_for_end
report
