#!/usr/bin/env bash
# The feedback window moved by the user and left open when the program ends, by SIGTERM or by
# a restart that a second start asks for: the next opening, in the next run, brings it back
# where it was, under openbox with its frame, as a close by Escape does. Ended while the
# window is still being made, the program ends cleanly.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo
own_display feedback-end
window_manager
own_session_bus

mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Desktop" >"$config"

form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
# Opens the window by a second start; its id in $fwin once openbox has placed it.
open_form() {
  second_start --task feedback
  wait_until prints form_window || { fail "no feedback window ($1)"; report; }
  fwin=$(form_window)
  local previous="" now
  for _ in $(seq 1 50); do
    now=$(window_corner "$fwin")
    [ "$now" = "$previous" ] && break
    previous=$now
    sleep 0.1
  done
}
# Moves the open window by the given offsets; its new corner in $moved.
move_form() {
  local x y
  read -r x y <<<"$(window_corner "$fwin")"
  xdotool windowmove "$fwin" $((x + $1)) $((y + $2))
  moved_away() { ! near_place "$(window_corner "$fwin")" "$x $y"; }
  wait_until moved_away || fail "the feedback window did not move"
  moved=$(window_corner "$fwin")
}
back_in_place() { near_place "$(window_corner "$(form_window)")" "$moved"; }

# Ended by SIGTERM with the window open.
start_program
wait_for_log "$all_stages"
open_form "first run"
move_form 90 -70
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
start_program
wait_for_count "$all_stages" 2
open_form "after SIGTERM"
wait_until back_in_place ||
  fail "after the program's end the window came back at $(window_corner "$(form_window)"), not where it was ($moved)"

# Restarted with the window open.
move_form -60 50
first=$pid
second_start --task restart
pid=$first
wait_for_end
wait_for_restarted "$first"
[ -n "$restarted" ] || { fail "no program runs after the restart"; report; }
pid=$restarted
wait_for_count "$all_stages" 3
open_form "after the restart"
wait_until back_in_place ||
  fail "after the restart the window came back at $(window_corner "$(form_window)"), not where it was ($moved)"
kill -TERM "$pid"
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done

# Ended at once after a second start asked for the window, while it is still being made: a
# clean end without a script error.
start_program
wait_for_count "$all_stages" 4
second_start --task feedback
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the end while the feedback window was made: status $status"
! script_errors || fail "the end while the feedback window was made logged a script error"
report
