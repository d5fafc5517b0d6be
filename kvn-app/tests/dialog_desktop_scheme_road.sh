#!/usr/bin/env bash
# The menu set to dark on a light desktop: the feedback window follows the desktop as a whole,
# its page and its text fields alike, and follows it again when the desktop turns dark while
# the window is open; none of it is left half light and half dark.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
need_pyatspi
own_display dialog-scheme
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
scheme_is 2
start_portal_stand_in
mkdir -p "$HOME/Menü"
printf 'x\n' >"$HOME/Menü/Alpha.txt"
printf 'root = "%s"\nlanguage = "de"\nappearance = "dark"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"

feedback_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
# Light or dark by the sum of a colour's channels (rrggbb).
shade() { local c="$1"; [ $((16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2})) -gt 450 ] && echo light || echo dark; }
# The shade of the window's page, then that of the mail field's inside, as "page field".
shades() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/feedback.png" "$fw" 2>/dev/null || return 1
  local wx wy fx fy fw_ fh page field
  read -r wx wy _ _ <<<"$(window_box "$fw")"
  read -r fx fy fw_ fh <<<"$(box text "Mail-Adresse")"
  [ -n "${fh:-}" ] || return 1
  page=$(/usr/bin/python3 "$tests/png_pixels.py" "$work/feedback.png" common:40 | sed -n 2p)
  field=$(/usr/bin/python3 "$tests/png_pixels.py" "$work/feedback.png" \
    "$((fx - wx + fw_ - 6)),$((fy - wy + fh / 2))" | sed -n 2p)
  echo "$(shade "$page") $(shade "$field")"
}
shades_are() { [ "$(shades)" = "$1" ]; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages" || report
second_start
wait_menu shown || report
focus_menu
xdotool key ctrl+b
wait_until prints feedback_window || { fail "Ctrl+B opened no feedback window"; report; }
fw=$(feedback_window)
wait_until shades_are "light light" ||
  fail "on the light desktop the feedback window's page and mail field are $(shades), not light light"

reads=$(grep -c '"color-scheme"' "$portal_calls")
desktop_scheme 1 || fail "no switch to the dark scheme sent"
read_again() { [ "$(grep -c '"color-scheme"' "$portal_calls")" -gt "$reads" ]; }
wait_until read_again || fail "the switch to the dark scheme was not read"
wait_until shades_are "dark dark" ||
  fail "after the desktop turned dark the feedback window's page and mail field are $(shades), not dark dark"

kill -TERM "$pid"
wait_for_end
report
