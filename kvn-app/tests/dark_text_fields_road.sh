#!/usr/bin/env bash
# On a dark desktop the one-line text fields of the feedback window (the mail address) and of
# the link dialog (the link's name) show their frame on the dark page, as on a light one: their
# fill is the page's own colour, and a line of the page's shade left them without any edge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send xclip
need_pyatspi
own_display dark-text-fields
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
scheme_is 1
start_portal_stand_in
. "$tests/link_support.sh"
start_link_site
mkdir -p "$HOME/Menü"
printf 'x\n' >"$HOME/Menü/Alpha.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"

titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# How far the top edge of the text field NAME in the window $window stands out of the page
# above it (sum of the channels).
field_edge() {
  local x y w wx wy
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$window" 2>/dev/null || return 1
  read -r wx wy _ _ <<<"$(window_box "$window")"
  read -r x y w _ <<<"$(box text "$1")"
  [ -n "${w:-}" ] || return 1
  /usr/bin/python3 "$tests/ink_contrast.py" "$work/window.png" $((x - wx + 4)) $((y - wy - 3)) $((w - 8)) 4
}
field_framed() { [ "$(field_edge "$1")" -ge 60 ]; }

start_with_menu
xdotool key ctrl+b
wait_until prints titled 'Feedback senden' || { fail "Ctrl+B opened no feedback window"; report; }
window=$(titled 'Feedback senden')
wait_until field_framed "Mail-Adresse" ||
  fail "the feedback window's mail field stands out of the dark page by $(field_edge "Mail-Adresse") only"
xdotool key --window "$window" Escape
wait_until prints_nothing titled 'Feedback senden' || fail "Escape left the feedback window open"

second_start
wait_menu shown || report
offer_text "$site/handbuch"
focus_menu
xdotool key ctrl+v
wait_until dialog_shown || { fail "Ctrl+V with an address opened no link dialog"; report; }
window=$(dialog_window)
# The name field has the keyboard; the frame shows also without it.
xdotool key Tab
wait_until field_framed "Name" || fail "the link dialog's name field stands out of the dark page by $(field_edge Name) only"

kill -TERM "$pid"
wait_for_end
report
