#!/usr/bin/env bash
# The feedback window made as small as its frame lets the user, under openbox with its frame:
# every option's label and the Send button stand whole inside its 16 px side margins, and so
# they do when the window comes back at that size after a close.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
need_python_xlib
need_pyatspi
own_display feedback-least-size
window_manager
own_session_bus
own_accessibility_bus
mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"

feedback_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
open_feedback() {
  second_start
  wait_menu shown "for the feedback window" || report
  focus_menu
  xdotool key ctrl+b
  wait_until prints feedback_window || { fail "Ctrl+B opened no feedback window ($1)"; report; }
  fw=$(feedback_window)
  framed() { [ -n "$(frame_extents "$fw")" ]; }
  wait_until framed || fail "openbox did not frame the feedback window ($1)"
}
least_width() { [ "$(window_box "$fw" | awk '{print $3}')" = "$1" ]; }
# Each element's box within the window's client box less 16 px on either side.
inside_margins() {
  local wx ww role name x w
  read -r wx _ ww _ <<<"$(window_box "$fw")"
  for element in "check box:Adresse für weitere" "check box:Protokoll anhängen" "push button:Abbrechen" \
    "push button:Senden"; do
    role=${element%%:*}
    name=${element#*:}
    read -r x _ w _ <<<"$(box "$role" "$name")"
    [ -n "${x:-}" ] || return 1
    [ "$x" -ge $((wx + 16)) ] && [ $((x + w)) -le $((wx + ww - 16)) ] && continue
    echo "$role \"$name\" at x $x, $w wide, in a window at x $wx, $ww wide"
    return 1
  done
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages" || report
open_feedback "first opening"
# Far smaller than it can be: openbox gives it its least size.
xdotool windowsize "$fw" 200 200
narrowest() { [ "$(window_box "$fw" | awk '{print ($3 < 460)}')" = 1 ]; }
wait_until narrowest || fail "the feedback window kept its width: $(window_box "$fw")"
read -r _ _ least _ <<<"$(window_box "$fw")"
wait_until prints_nothing inside_margins || fail "at its least width: $(inside_margins)"

/usr/bin/python3 "$tests/x11_close.py" "$fw"
wait_until prints_nothing feedback_window || fail "the feedback window did not close"
open_feedback "after a close at its least width"
wait_until least_width "$least" || fail "the feedback window came back $(window_box "$fw"), not $least wide"
wait_until prints_nothing inside_margins || fail "back at its least width: $(inside_margins)"

kill -TERM "$pid"
wait_for_end
report
