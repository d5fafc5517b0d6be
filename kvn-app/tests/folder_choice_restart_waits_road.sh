#!/usr/bin/env bash
# Another main menu folder chosen through the notice of a menu folder that cannot be read, while
# the feedback window holds a message still being written: the program starts over with the
# chosen folder only once the feedback window is closed, not at once over it and the message
# typed into it; meanwhile the log takes the chosen folder for no edit of config.toml from
# outside. The folder dialog is zenity here, as no portal answers.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
need_pyatspi
own_display folder-choice-restart-waits
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

chosen="$work/Gewählt"
mkdir -p "$chosen"
mkdir -p "$work/bin"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
printf '%s\n' "$chosen"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$work/fehlt" >"$config"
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

# The menu again, its notice's button chooses the folder.
second_start
wait_menu shown "with the feedback window open" || report
focus_menu
xdotool key --window "$win" --delay 60 F6 Return
wait_until grep -qx "root = \"$chosen\"" "$config" || fail "the chosen folder was not written: $(cat "$config")"
# The folder written is the program's own save: while the restart waits, the log names only an
# edit from outside as a change of config.toml.
only_outside_edit_logged

still_writing() { kill -0 "$first" 2>/dev/null && prints feedback_window && message_kept; }
if ! holds_for 3 still_writing; then
  fail "the chosen menu folder restarted the program over the feedback window and the message in it"
  # A program started anew ends with the test.
  started_pids+=("$(awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null)")
fi

# Once the feedback window is closed, the program starts over with the folder.
if prints feedback_window; then
  /usr/bin/python3 "$tests/x11_close.py" "$(feedback_window)"
  wait_for_restarted "$first"
  [ -n "$restarted" ] && [ "$restarted" != "$first" ] || fail "no restart after the feedback window closed"
  wait_for_count '^Beendet: Neustart$' 1
  wait_for_count "^Menüordner: +$chosen\$" 1
  kill -TERM "$restarted" 2>/dev/null
fi
report
