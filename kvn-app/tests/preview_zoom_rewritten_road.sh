#!/usr/bin/env bash
# A picture zoomed to its own pixels in the preview (double click), then saved again from
# outside (as an editor does) while it is shown, with the real program under openbox: the
# preview shows the new picture sharp at 100 %, its own pixels, not one made to fit the area
# and blown up under the zoom.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-zoom-rewritten
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
squares_png "$m/Muster.png" ff00ff
squares_png "$work/Neu.png" 0000ff
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[vorwärmen\] '
xdotool key --window "$win" --delay 80 Down space
wait_until previewing Muster.png || { fail "no preview of Muster.png"; report; }
p=$(xdotool search --onlyvisible --name '^Vorschau: Muster.png$' | head -n1)
wait_until prints window_box "$p" || { fail "the preview window has no box"; report; }
read -r _ _ pw _ <<<"$(window_box "$p")"

shows() { [ "$(area_colours "$p")" = "$1" ]; }
zoomed() { read_out | grep -qxF $'label\t100 %\t'; }
xdotool mousemove --window "$p" $((pw / 2)) 200 click --repeat 2 --delay 80 1
wait_until zoomed || fail "a double click on the picture did not zoom it to 100 %"
wait_until shows "ff00ff ffffff" || fail "the picture at 100 % shows $(area_colours "$p"), not its magenta and white"

# Saved again a second later under the same name, as an editor saves.
sleep 1
cp "$work/Neu.png" "$m/.Muster.png.tmp"
mv "$m/.Muster.png.tmp" "$m/Muster.png"
wait_until shows "0000ff ffffff" ||
  fail "the picture saved again shows $(area_colours "$p") at 100 %, not its own blue and white pixels"
zoomed || fail "reading the picture again left the zoom"

kill -TERM "$pid"
wait_for_end
report
