#!/usr/bin/env bash
# A menu that stays open when it loses the focus, shown with its preview on the second of two
# monitors on desktop 1 of four, under openbox: on desktop 2 the hot key brings the menu there,
# and its preview comes with it, beside it where it stood; the preview used to stay behind on
# desktop 1, unseen, while the menu took it for shown.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrandr dbus-daemon
own_display desktop-switch-preview 2560x800
side_by_side_monitors 1280 2
window_manager --config-file /dev/null
xdotool set_num_desktops 4
own_session_bus

m="$work/menu"
mkdir -p "$m"
printf 'Hallo Berta\n' >"$m/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nappear_at_mouse_location = true\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

preview_window() { xdotool search --onlyvisible --name '^Vorschau: Berta.txt$' 2>/dev/null | head -n1; }

start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '
view_desktop 1
xdotool mousemove 1700 300 key ctrl+super+m
wait_menu shown "on desktop 1" || report
focus_menu
xdotool key End space
wait_until prints preview_window || { fail "Space showed no preview"; report; }
pw=$(preview_window)
last_window_box=""
wait_until window_still "$pw"
preview_box=$(window_box "$pw")

view_desktop 2
wait_until window_out_of_view "$pw" || fail "the preview stays in view on desktop 2"
xdotool mousemove 400 300 key ctrl+super+m
wait_until window_viewable "$win" || { fail "the hot key did not bring the menu to desktop 2"; report; }
wait_until window_viewable "$pw" || fail "the preview stayed behind on desktop $(desktop_of "$pw") when the menu came to desktop 2"
[ "$(desktop_of "$pw")" = 2 ] || fail "the preview is on desktop $(desktop_of "$pw"), not on 2 with the menu"
[ "$(window_box "$pw")" = "$preview_box" ] || fail "the preview moved from $preview_box to $(window_box "$pw")"
in_view 2 || fail "the hot key switched the view away from desktop 2"
wait_until menu_has_keys || fail "the menu brought to desktop 2 has no keyboard"

kill -TERM "$pid"
wait_for_end
report
