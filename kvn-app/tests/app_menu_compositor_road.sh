#!/usr/bin/env bash
# The app menu ("Einstellungen und mehr") is kept between openings: first opened without a
# compositing manager, its window is made without an alpha channel. When one starts, the open
# app menu stays opaque (transparent space would show black), and the next time it opens it is
# made anew with an alpha channel, its rounded corners see-through. It used to keep its first
# window until the program ended, with black corners at every opening.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display app-menu-compositor
window_manager
own_session_bus
own_accessibility_bus
sample_desktop
printf 'language = "de"\nmenu_style = "glass"\nrounded_corners = true\nuse_fading = false\nclose_on_focus_lost = false\n' >"$config"

app_menu_focused() { app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }
# The app menu from the header's button, as a screen reader presses it.
open_app_menu() {
  focus_menu
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
    fail "the header's app-menu button cannot be pressed ($1)"
  wait_until app_menu_focused || { fail "no app menu opened ($1)"; report; }
}
close_app_menu() {
  xdotool key Escape
  wait_until prints_nothing app_menu_window || fail "the app menu did not close ($1)"
}

start_with_menu '^\[vorwärmen\] '
open_app_menu "without a compositor"
wait_until corners_light "$app_win" 1 || fail "the app menu's corners are not opaque without a compositor: $(window_corners "$app_win" 1)"
[ "$(window_depth "$app_win")" = 24 ] || fail "the app menu's depth is $(window_depth "$app_win") without a compositor"

python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
started_pids+=("$!")
compositor_ready() { grep -q ready "$work/compositor"; }
wait_until compositor_ready || { fail "the compositor stand-in did not start: $(cat "$work/compositor")"; report; }
# Nothing the window shows tells when the program saw the compositor come: many times its
# own watch's delay.
holds_for 3 corners_light "$app_win" 1 ||
  fail "the open app menu without alpha drew its corners transparent, black: $(window_corners "$app_win" 1)"
close_app_menu "under the compositor"

for round in 1 2; do
  open_app_menu "under the compositor, round $round"
  [ "$(window_depth "$app_win")" = 32 ] ||
    fail "the app menu opened under the compositor has the depth $(window_depth "$app_win") (round $round)"
  wait_until corners_dark "$app_win" 1 ||
    fail "the app menu's corners under the compositor are not transparent: $(window_corners "$app_win" 1) (round $round)"
  close_app_menu "under the compositor, round $round"
done

kill -0 "$pid" 2>/dev/null || fail "the program ended"
grep -q 'XCB error' "$work/stderr.run" && fail "X errors: $(grep 'XCB error' "$work/stderr.run" | head -3)"
report
