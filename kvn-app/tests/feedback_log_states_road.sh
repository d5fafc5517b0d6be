#!/usr/bin/env bash
# The feedback window as a screen reader sees it: the log in its details popup reads as read
# only and not editable, the message field the other way round; so again after the popup is
# closed and opened once more.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display feedback-log-states
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Haupt" >"$config"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log '^\[start\] bis Ereignisschleife'
second_start --task feedback
form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
wait_until prints form_window || { fail "no feedback window"; report; }
fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
prompt="Was fällt dir auf, was wünschst du dir?"
text_reads_as "$prompt" editable

for round in 1 2; do
  click_on "push button" "Was mitgesendet wird"
  wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" OK >/dev/null ||
    fail "round $round: the details popup did not open"
  text_reads_as Protokoll "read only"
  click_on "push button" OK
  wait_until sh -c "! /usr/bin/python3 '$tests/atspi_element.py' Korvelin 'push button' OK >/dev/null" ||
    fail "round $round: OK did not close the details"
done
text_reads_as "$prompt" editable

kill -TERM "$pid"
wait_for_end
report
