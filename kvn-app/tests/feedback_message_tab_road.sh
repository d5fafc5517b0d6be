#!/usr/bin/env bash
# Tab in the feedback window's message field moves the keys on to the next control, as in the
# rest of the form, and leaves the message as typed; a keyboard user could only leave the field
# backwards, each Tab forwards going into the message as a tab character.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display feedback-message-tab
window_manager
own_session_bus
listen_to_focus

m="$work/menu"
mkdir -p "$m"
: >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

label='Was fällt dir auf, was wünschst du dir?'
form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
message() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped 2>/dev/null | awk -F'\t' -v label="$label" '$1 == "text" && $2 == label { print $3; exit }'; }
message_is() { [ "$(message)" = "$1" ]; }
last_focused_is() { [ "$(last_focused)" = "$(printf '%s\t%s' "$1" "$2")" ]; }
focus_events() { wc -l <"$work/focused" 2>/dev/null || echo 0; }

start_with_menu
focus_menu
xdotool key ctrl+b
wait_until prints form_window || { fail "Ctrl+B opened no feedback window"; report; }
wait_until last_focused_is text "$label" ||
  fail "the feedback window opened, but a screen reader was last told of: $(last_focused | tr '\t' ' ')"
xdotool type --delay 60 Hallo
wait_until message_is Hallo || fail "typing went elsewhere: the message reads '$(message)'"

seen=$(focus_events)
xdotool key Tab
wait_until last_focused_is "push button" "Bild wählen …" ||
  fail "Tab in the message left the keys on: $(last_focused | tr '\t' ' '), the message reading '$(message)'"
message_is Hallo || fail "Tab changed the message to '$(message)'"
xdotool key shift+Tab
wait_until last_focused_is text "$label" ||
  fail "Shift+Tab did not lead back to the message: $(last_focused | tr '\t' ' ')"
[ "$(focus_events)" -gt "$seen" ] || fail "no element took the focus after Tab"

kill -TERM "$pid"
wait_for_end
report
