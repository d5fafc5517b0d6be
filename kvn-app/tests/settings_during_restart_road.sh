#!/usr/bin/env bash
# A backup imported in the settings window, and the window closed by its frame: the program
# restarts to take the settings, and at once a start asks for the settings window. Then the
# same at other moments of a restart: while the ending program still holds the instance, once
# it has gone, and while the restarted one comes up. Each time the asking start hands its
# request to the restarted program and ends, and the settings window is the restarted
# program's. The asking start took the instance in the gap and ran on as the program, and the
# restarted one, after waiting 5 s for it, handed it a menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-during-restart
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
zenity_stand_in

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\n' "$HOME/Menü" >"$config"
printf 'language = "de"\nroot = "%s"\nappear_next_to_previous_menu = false\n' "$HOME/Menü" >"$work/Sicherung.toml"
printf '%s\n' "$work/Sicherung.toml" >"$work/zenity.answer"
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
restarts=0

# A start asking for the settings window while the program $old restarts ($1 names the
# moment): it ends soon, having handed the request over, and the restarted program shows the
# window. With "held", the restarted program is let go only after the asking start had time to
# take the instance.
ask_during_restart() {
  local moment="$1" held
  if [ "${2:-}" = held ]; then
    wait_until test -s "$work/held" || { fail "$moment: the restarted program was not held"; report; }
    held=$(cat "$work/held")
    started_pids+=("$held")
  fi
  ask_settings_over_held "$moment" "${held:-}" "the restarted program"
  restarts=$((restarts + 1))
  wait_for_count '^Beendet: Neustart$' "$restarts"
  wait_for_restarted "$old"
  shown_by_restarted() {
    sw=$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null | head -n1)
    [ -n "$sw" ] && [ "$(xdotool getwindowpid "$sw" 2>/dev/null)" = "$restarted" ]
  }
  wait_until shown_by_restarted ||
    fail "$moment: the restarted program $restarted shows no settings window (window ${sw:-none})"
  [ "$(log_count '^Beendet: Neustart$')" -eq "$restarts" ] || fail "$moment: the program restarted more than once"
  pid=$restarted
  old=$restarted
}

start_settings_window
old=$pid
press "page tab" "Erweitert"
press "push button" "Importieren …"
press "push button" "Übernehmen"
wait_until config_setting_is appear_next_to_previous_menu false || { fail "the backup was not taken"; report; }
hold_restarted
close_settings
ask_during_restart "right after the close, the restarted program slow to come up" held

# The same at the other moments of a restart asked for by a start of its own.
restart_asked() {
  "$exe" --task restart 2>"$work/stderr.restart" || fail "the restart's start ended with an error"
}
restart_asked
ask_during_restart "while the ending program holds the instance"

restart_asked
for _ in $(seq 1 600); do processes_gone "$old" && break; sleep 0.01; done
ask_during_restart "once the ending program has gone"

restart_asked
came_up() { [ -n "$(instance_pid)" ] && [ "$(instance_pid)" != "$old" ]; }
for _ in $(seq 1 6000); do came_up && break; sleep 0.01; done
ask_during_restart "while the restarted program comes up"

kill -TERM "$pid"
wait_until processes_gone "$pid" || fail "the program did not end"
report
