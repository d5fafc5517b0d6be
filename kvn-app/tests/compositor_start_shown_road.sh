#!/usr/bin/env bash
# A compositing manager that starts while the menu is shown, in the Glass style at twice the
# scale: the shown window was made without an alpha channel, so it stays opaque with its
# corners drawn (transparent space there would show black) until it is opened again, made anew
# with an alpha channel and its corners see-through. The shown window used to draw its corners
# transparent at once, black in a window without alpha.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo
own_display compositor-start-shown 1920x1080
window_manager
export QT_SCALE_FACTOR=2
sample_desktop
printf 'menu_style = "glass"\nglass_style = "frosted"\nrounded_corners = true\nuse_fading = true\nclose_on_focus_lost = false\n' >"$config"

reopen() {
  xdotool key ctrl+super+m
  wait_menu hidden "$1"
  # A press right after a close is the same press.
  wait_until sh -c "! xwininfo -id $win | grep -q IsViewable"
  sleep 0.3
  xdotool key ctrl+super+m
  wait_menu shown "$1" || report
}

start_program
wait_for_log "$all_stages" || report
wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
xdotool key ctrl+super+m
wait_menu shown "without a compositor" || report
wait_until corners_light "$win" || fail "the corners are not opaque without a compositor: $(window_corners "$win")"
[ "$(window_depth "$win")" = 24 ] || fail "the menu window's depth is $(window_depth "$win") without a compositor"

python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
started_pids+=("$!")
compositor_ready() { grep -q ready "$work/compositor"; }
wait_until compositor_ready || { fail "the compositor stand-in did not start: $(cat "$work/compositor")"; report; }
# Nothing the window shows tells when the program saw the compositor come: many times its
# own watch's delay.
holds_for 3 corners_light "$win" || fail "the shown window without alpha drew its corners transparent, black: $(window_corners "$win")"
[ "$(window_depth "$win")" = 24 ] || fail "the shown window's depth changed to $(window_depth "$win")"

reopen "under the compositor"
wait_until corners_dark "$win" || fail "the corners opened again under the compositor are not transparent: $(window_corners "$win")"
[ "$(window_depth "$win")" = 32 ] || fail "the window opened again under the compositor has the depth $(window_depth "$win")"
[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/corners.png" "$KVN_PICTURE_DIR/compositor_start_shown.png"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
grep -q 'XCB error' "$work/stderr.run" && fail "X errors: $(grep 'XCB error' "$work/stderr.run" | head -3)"
report
