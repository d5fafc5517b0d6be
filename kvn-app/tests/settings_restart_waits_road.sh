#!/usr/bin/env bash
# A change that takes effect only after a restart (overlapping submenus), made in the settings
# window while the feedback window holds a message still being written: closing the settings
# window leaves the feedback window open with its message, in the same program, and the restart
# comes once the feedback window is closed. The program restarted at the settings window's close
# and the feedback window went with the message typed into it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display settings-restart-waits
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
: >"$HOME/Menü/Notiz.txt"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
start_with_menu
first=$pid

feedback_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
message_kept() { read_out | grep -qxF "$(printf 'text\tWas fällt dir auf, was wünschst du dir?\tNoch nicht fertig')"; }
xdotool key ctrl+b
wait_until prints feedback_window || { fail "Ctrl+B opened no feedback window"; report; }
fw=$(feedback_window)
xdotool windowactivate --sync "$fw" 2>/dev/null || xdotool windowfocus --sync "$fw"
xdotool type --delay 40 'Noch nicht fertig'
wait_until message_kept || { fail "the message typed is not in the feedback window"; report; }

second_start --settings
wait_settings_window
click_on "page tab" "Position und Größe"
click_on "check box" "Untermenüs überlappend"
wait_until config_setting_is appear_next_to_previous_menu false || fail "the change was not saved"
wait_until read_out_has "$(printf 'label\tÄnderungen werden beim Schließen des Fensters übernommen.\t')" ||
  fail "the settings window does not tell that the change applies when it closes"
close_settings

still_writing() { kill -0 "$first" 2>/dev/null && prints feedback_window && message_kept; }
if ! holds_for 3 still_writing; then
  fail "closing the settings window restarted the program over the feedback window and the message in it"
  # A program started anew ends with the test.
  started_pids+=("$(awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null)")
fi
[ "$(log_count '^Beendet: Neustart$')" -eq 0 ] || fail "the program restarted with the feedback window open"

# Once the feedback window is closed, the change waits no longer.
if prints feedback_window; then
  /usr/bin/python3 "$tests/x11_close.py" "$(feedback_window)"
  wait_for_restarted "$first"
  [ -n "$restarted" ] && [ "$restarted" != "$first" ] || fail "no restart after the feedback window closed"
  wait_for_count '^Beendet: Neustart$' 1
  kill -TERM "$restarted" 2>/dev/null
fi
report
