#!/usr/bin/env bash
# A resize of the preview's right edge with the real program under openbox, in which the user
# stops for a moment with the button held and then drags on: the size reached at the release
# is the one remembered and the one the preview opens with again, not the size of the pause.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-resize-pause
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m"
printf 'eins\nzwei\n' >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[vorwärmen\] '
press() { xdotool key --window "$win" --delay 80 "$@"; }
preview() { xdotool search --onlyvisible --name '^Vorschau: Anton$' 2>/dev/null | head -n1; }
press Down space
wait_until prints preview || { fail "no preview window for Anton"; report; }
p=$(preview)
wait_until prints window_box "$p" || { fail "the preview window has no box"; report; }
read -r px py pw ph <<<"$(window_box "$p")"

box_is() { [ "$(window_box "$p")" = "$1" ]; }
xdotool mousemove --window "$p" $((pw - 2)) $((ph / 2)) mousedown 1
follow_drag "$p" 1 0 || { fail "the edge drag did not widen the window: $(window_box "$p")"; report; }
read -r _ _ pw _ <<<"$(window_box "$p")"
xdotool mousemove_relative --sync 40 0
wait_until box_is "$px $py $((pw + 40)) $ph" || fail "the window did not follow the drag to $((pw + 40)): $(window_box "$p")"
# The user holds still, the button down, longer than the program waits for a drag to settle.
holds_for 2 box_is "$px $py $((pw + 40)) $ph" || fail "the window changed while the pointer stood still: $(window_box "$p")"
xdotool mousemove_relative --sync 30 0 mousemove_relative --sync 30 0 mouseup 1
wide=$((pw + 100))
wait_until box_is "$px $py $wide $ph" || fail "the drag on after the pause did not widen the window to $wide: $(window_box "$p")"

remembered() { python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb")).get("preview_size"))' "$config"; }
remembered_is() { [ "$(remembered)" = "$1" ]; }
wait_until remembered_is "[$wide, $ph]" || fail "the size at the release, [$wide, $ph], was not remembered: $(remembered)"

# Closed and opened again, the preview has the size the drag ended with.
press space
wait_until prints_nothing preview || fail "Space did not close the preview"
press space
wait_until prints preview || { fail "no preview after opening it again"; report; }
p=$(preview)
width_is() { read -r _ _ w _ <<<"$(window_box "$p")"; [ "${w:-}" = "$1" ]; }
wait_until width_is "$wide" || fail "the preview opened again $(window_box "$p"), not $wide wide"

kill -TERM "$pid"
wait_for_end
report
