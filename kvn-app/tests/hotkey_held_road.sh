#!/usr/bin/env bash
# The hot key held down with the keyboard's auto repeat on, as a user who presses it a little
# long does: the menu opens once and stays open, for the main hot key and for an additional
# menu's; let go and pressed again, the key closes the menu as before.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool xset
own_display hotkey-held
window_manager
# Xvfb starts with the auto repeat off; a desktop has it on.
xset r on r rate 300 30

mkdir -p "$HOME/Desktop" "$HOME/Zweit"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\nother_roots = [{ path = "%s", hotkey = "control+alt+KeyZ" }]\n' \
  "$HOME/Desktop" "$HOME/Zweit" >"$config"
start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^Hotkey:        control\+alt\+KeyZ$'

openings() { log_count '^\[timing\] Hotkey bis erster Frame'; }
shows() { prints menu_window; }
# Held for several times the repeat delay, the server repeating the key all along.
hold() {
  local before
  before=$(openings)
  xdotool keydown "$1"
  sleep 2
  xdotool keyup "$1"
  wait_menu shown "$1 held" || { fail "$1 held: the menu opened $(($(openings) - before)) times and ended closed"; return; }
  holds_for 2 shows || fail "$1 held: the menu closed again"
  [ "$(openings)" -eq $((before + 1)) ] || fail "$1 held: the menu opened $(($(openings) - before)) times, not once"
}

hold ctrl+super+m
xdotool key ctrl+super+m
wait_menu hidden "main hot key pressed after the hold"
sleep 0.3
hold ctrl+alt+z
xdotool key ctrl+alt+z
wait_menu hidden "additional menu's hot key pressed after the hold"

kill -TERM "$pid"
wait_for_end
report
