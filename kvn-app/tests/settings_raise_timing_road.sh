#!/usr/bin/env bash
# With timing logged, the settings window asked for again while it is shown is only raised: the
# log names one opening, not a second one whose time runs until the window's next frame, which
# may come a minute later (here brought on by pointing at a setting).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display settings-raise
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nlog_timing = true\n' >"$config"
start_settings_window
opening='^\[timing\] Einstellungen offen: '
wait_for_log "$opening" || report

hint='Zeige mit der Maus auf eine Einstellung, dann steht hier, was sie bewirkt.'
shows_hint() { read_out | grep -qF -- "$hint"; }
wait_until shows_hint || { fail "the window shows no help line: $(read_out | tr '\n' '|')"; report; }

second_start --settings
wait_settings_window
# A frame of the raised window: the help line names the setting under the pointer.
xdotool mousemove --window "$sw" 300 45
no_hint() { ! shows_hint; }
wait_until no_hint ||
  fail "pointing at a setting left the help line: $(read_out | tr '\n' '|')"
# Logged after that frame: a menu's opening.
second_start
wait_for_log '^\[timing\] Hotkey bis erster Frame: ' || report
count=$(grep -Ec -- "$opening" "$log")
[ "$count" -eq 1 ] || fail "the raise is logged as an opening: $(grep -E -- "$opening" "$log" | tail -n1)"
report
