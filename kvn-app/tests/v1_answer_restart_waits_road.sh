#!/usr/bin/env bash
# The version-1 look question answered "Wie Version 1", and the import window's file taken
# over, each while the feedback window holds a message still being written: the program starts
# over with what the answer saved only once the feedback window is closed, not at once over it
# and the message typed into it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/v1_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display v1-answer-restart-waits
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

places="$XDG_CONFIG_HOME/korvelin/position.toml"
mkdir -p "$HOME/Menü" "$HOME/Dropbox/Menü" "$HOME/Dropbox/Apps/Korvelin"
v1_settings_file "$HOME/Dropbox/Apps/Korvelin/user.config" 'PathDirectory=D:\Dropbox\Menü'

# The program's viewable window titled Korvelin of a given width.
shown_of_width() {
  local id
  for id in $(xdotool search --name '^Korvelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xwininfo -id "$id" | grep -q "Width: $1\$" && echo "$id"
  done
}
feedback_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
message_kept() { read_out | grep -qxF "$(printf 'text\tWas fällt dir auf, was wünschst du dir?\tNoch nicht fertig')"; }

# Starts the program, waits for its question (a window of that width), then writes a message
# into the feedback window opened from the menu, and answers the question with that button.
answer_while_writing() {
  local width="$1" button="$2" question
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
  first=$pid
  wait_until prints shown_of_width "$width" || { fail "no question window ($button)"; report; }
  question=$(shown_of_width "$width")
  second_start
  # The menu: the other viewable window titled Korvelin.
  other_shown() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$question" | head -n1; }
  wait_until prints other_shown || { fail "no menu with the question open ($button)"; report; }
  win=$(other_shown)
  focus_menu
  xdotool key ctrl+b
  wait_until prints feedback_window || { fail "Ctrl+B opened no feedback window ($button)"; report; }
  local fw
  fw=$(feedback_window)
  xdotool windowactivate --sync "$fw" 2>/dev/null || xdotool windowfocus --sync "$fw"
  xdotool type --delay 40 'Noch nicht fertig'
  wait_until message_kept || { fail "the message typed is not in the feedback window ($button)"; report; }
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "$button" ||
    { fail "nothing to press: \"$button\""; report; }
  wait_until sh -c '! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable' _ "$question" ||
    fail "the question stays after \"$button\""
}

still_writing() { kill -0 "$first" 2>/dev/null && prints feedback_window && message_kept; }
# The restart must wait for the feedback window, and follow once it is closed.
restart_waits_for_feedback() {
  local what="$1"
  if holds_for 3 still_writing; then
    /usr/bin/python3 "$tests/x11_close.py" "$(feedback_window)"
  else
    fail "$what restarted the program over the feedback window and the message in it"
  fi
  # The answer's own save of config.toml is no edit from outside while the restart waits.
  grep '^config.toml geändert' "$log" && fail "the answer's save is logged as a change from outside ($what)"
  wait_for_restarted "$first"
  [ -n "$restarted" ] && [ "$restarted" != "$first" ] || { fail "no restart ($what)"; report; }
  kill -TERM "$restarted" 2>/dev/null
  wait_until eval "! kill -0 $restarted 2>/dev/null" || fail "the restarted program did not end ($what)"
}

# --- The look question: the import declined before, the style still the new one. ---
printf 'v1_offer = false\n' >"$places"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"
answer_while_writing 520 "Wie Version 1"
wait_for_log '^Aussehen wie v1 eingestellt$' || report
restart_waits_for_feedback '"Wie Version 1"'
grep -qx 'menu_style = "classic"' "$config" || fail "the look answer was not saved: $(cat "$config")"

# --- The import: the found file is taken over. ---
rm -f "$log"
printf 'v1_offer = true\n' >"$places"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"
answer_while_writing 560 "Übernehmen"
wait_for_log '^v1-Einstellungen übernommen$' || report
restart_waits_for_feedback "taking the version-1 settings over"
grep -qx "root = \"$HOME/Dropbox/Menü\"" "$config" || fail "the import was not saved: $(cat "$config")"
report
