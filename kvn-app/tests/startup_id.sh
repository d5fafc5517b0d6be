#!/usr/bin/env bash
# The launcher's busy cursor ends: the start-up id a second start brings reaches the root
# window as the "remove" message, with the shown menu window when the request shows the menu
# and without a window when it shows none.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xprop
own_display startup
window_manager

messages="$work/messages"
: >"$messages"
python3 "$tests/startup_messages.py" "$messages" >"$work/recorder.out" 2>&1 &
started_pids+=("$!")
for _ in $(seq 1 100); do grep -q ready "$work/recorder.out" && break; sleep 0.05; done
grep -q ready "$work/recorder.out" || { fail "the recorder did not start: $(cat "$work/recorder.out")"; report; }

wait_message() {
  for _ in $(seq 1 300); do
    grep -qxF "$1" "$messages" && return 0
    sleep 0.1
  done
  fail "no start-up message \"$1\"; recorded: $(cat "$messages")"
}

# The version-1 question was answered before: no import window stands beside the menu.
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '

# A launcher starts the program again: the menu opens and ends the busy cursor.
DESKTOP_STARTUP_ID='kvn-launcher-1_TIME1234' second_start
wait_menu shown "the second start"
wait_message 'remove: ID=kvn-launcher-1_TIME1234'
xprop -id "$win" _NET_STARTUP_ID | grep -qF '"kvn-launcher-1_TIME1234"' ||
  fail "the menu window does not carry the id: $(xprop -id "$win" _NET_STARTUP_ID)"

# A request that shows no window ends it as well.
DESKTOP_STARTUP_ID='kvn-launcher-2_TIME1250' second_start --task reset
wait_message 'remove: ID=kvn-launcher-2_TIME1250'

# An id against the rule (a blank in it) is not taken: the request still runs.
xdotool key Escape
wait_menu hidden "before the third start"
DESKTOP_STARTUP_ID='kvn launcher' second_start
wait_menu shown "the start with a bad id"
grep -q 'kvn launcher' "$messages" && fail "an id with a blank was sent: $(cat "$messages")"

kill -TERM "$pid"
wait_for_end
report
