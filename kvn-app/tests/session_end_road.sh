#!/usr/bin/env bash
# The end of the desktop session with the real program: logind sends a session's processes
# SIGTERM and at once SIGHUP, and a terminal that closes sends SIGHUP alone. Either way the
# program ends through its event loop with its end line and status 0, and the settings window
# left open (moved by the user) comes back where it was. A start under nohup keeps SIGHUP
# ignored, as nohup asked.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo nohup
own_display session-end
window_manager
own_session_bus

mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Desktop" >"$config"

settings_shown() { [ -n "$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null)" ]; }
back_in_place() { settings_shown && near_place "$(window_corner "$(xdotool search --onlyvisible --name '^Einstellungen$' | head -n1)")" "$moved"; }
starts=0
# Starts the program on its settings window.
open_settings() {
  start_program --settings
  starts=$((starts + 1))
  wait_for_count "$all_stages" "$starts"
  wait_settings_window
}
# Moves the settings window to a place of this start, inside the screen; its corner in $moved.
move_settings() {
  local before
  before=$(window_corner "$sw")
  xdotool windowmove "$sw" $((40 + 30 * starts)) $((20 + 20 * starts))
  moved_away() { ! near_place "$(window_corner "$sw")" "$before"; }
  wait_until moved_away || fail "the settings window did not move"
  moved=$(window_corner "$sw")
}
# After the end: exit status 0, the end line (an extended pattern), and the window back in place
# at the next start.
ended_cleanly() {
  local how="$1" line="$2"
  wait_for_end
  [ "$status" -eq 0 ] || fail "$how: the program ended with status $status"
  grep -qxE "Beendet: $line" "$log" || fail "$how: no end line 'Beendet: $line': $(grep '^Beendet' "$log" | tail -n1)"
  sed -i '/^Beendet: /d' "$log"
}

open_settings
move_settings
kill -TERM "$pid"
kill -HUP "$pid"
# The signal the program takes first names the end.
ended_cleanly "SIGTERM and SIGHUP at once" "Signal (SIGTERM|SIGHUP)"
open_settings
wait_until back_in_place || fail "after SIGTERM and SIGHUP the settings window came back elsewhere than it was ($moved)"
move_settings
kill -HUP "$pid"
ended_cleanly "SIGHUP" "Signal SIGHUP"
open_settings
wait_until back_in_place || fail "after SIGHUP the settings window came back elsewhere than it was ($moved)"

# Under nohup a SIGHUP is ignored; SIGTERM still ends the program.
kill -TERM "$pid"
wait_for_end
nohup "$exe" >/dev/null 2>"$work/stderr.run" &
pid=$!
started_pids+=("$pid")
starts=$((starts + 1))
wait_for_count "$all_stages" "$starts"
kill -HUP "$pid"
ignored() { kill -0 "$pid" 2>/dev/null; }
for _ in $(seq 1 20); do ignored || break; sleep 0.1; done
ignored || fail "a start under nohup ended at SIGHUP"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the start under nohup ended with status $status at SIGTERM"
# The settings window, gone with the program while it still made pages, leaves no script error.
! script_errors || fail "the end with the settings window open logged a script error"
report
