#!/usr/bin/env bash
# A compositing manager that comes back while a row's context menu or a button's tooltip is
# shown (the menu window, made under it, kept its alpha channel when it went): their windows
# were made without an alpha channel, so they stay opaque with their corners drawn until they
# close. They used to draw their rounded corners transparent at once, black until closed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
own_display popup-compositor
window_manager
own_session_bus
own_accessibility_bus
sample_desktop
printf 'language = "de"\nmenu_style = "glass"\nrounded_corners = true\nuse_fading = false\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' >"$config"

start_compositor() {
  python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
  compositor=$!
  started_pids+=("$compositor")
  compositor_ready() { grep -q ready "$work/compositor"; }
  wait_until compositor_ready || { fail "the compositor stand-in did not start: $(cat "$work/compositor")"; report; }
}
# The tooltip's fill is the desktop's grey: its corners drawn, not black.
corners_drawn() { local c; for c in $(window_corners "$@"); do [ $((16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2})) -gt 300 ] || return 1; done; }
stop_compositor() {
  kill -TERM "$compositor" 2>/dev/null
  wait "$compositor" 2>/dev/null
}

start_compositor
start_with_menu
wait_until corners_dark "$win" || fail "the menu's corners under the compositor are not transparent: $(window_corners "$win")"
stop_compositor
wait_until corners_light "$win" || fail "the menu's corners after the compositor went are not opaque: $(window_corners "$win")"
xdotool key Down Menu
wait_until one_popup || { fail "the menu key opened no context menu"; report; }
popup=$(popups)
wait_until corners_light "$popup" 1 || fail "the context menu's corners are not opaque without a compositor: $(window_corners "$popup" 1)"
start_compositor
# Nothing the window shows tells when the program saw the compositor come: many times its
# own watch's delay.
holds_for 3 corners_light "$popup" 1 ||
  fail "the open context menu without alpha drew its corners transparent, black: $(window_corners "$popup" 1)"
xdotool key Escape
wait_until no_popup || fail "the context menu did not close"
stop_compositor
wait_until corners_light "$win" || fail "the menu's corners without the compositor again are not opaque: $(window_corners "$win")"

read -r bx by bw bh < <(wait_until box "push button" "Einstellungen und mehr") || { fail "no button 'Einstellungen und mehr'"; report; }
xdotool mousemove $((bx + bw / 2 - 2)) $((by + bh / 2))
sleep 0.1
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2))
tip=$(wait_until tooltip_window) || { fail "resting on the button shows no tooltip"; report; }
wait_until corners_drawn "$tip" 0 || fail "the tooltip's corners are not opaque without a compositor: $(window_corners "$tip" 0)"
start_compositor
holds_for 3 corners_drawn "$tip" 0 ||
  fail "the shown tooltip without alpha drew its corners transparent, black: $(window_corners "$tip" 0)"

xdotool mousemove 0 0
wait_until no_tooltip || fail "the tooltip stays with the pointer away"

# Made anew under the compositor: with an alpha channel for its see-through corners.
focus_menu
xdotool key Menu
wait_until one_popup || { fail "the menu key under the compositor opened no context menu"; report; }
popup=$(popups)
[ "$(window_depth "$popup")" = 32 ] ||
  fail "the context menu made under the compositor has the depth $(window_depth "$popup")"
xdotool key Escape

kill -0 "$pid" 2>/dev/null || fail "the program ended"
grep -q 'XCB error' "$work/stderr.run" && fail "X errors: $(grep 'XCB error' "$work/stderr.run" | head -3)"
report
