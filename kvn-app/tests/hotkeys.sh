#!/usr/bin/env bash
# The global hot keys with the real program on a display of the test's own (grabs are
# display-wide): a grabbed combination and an additional menu's hot key pressed with xdotool
# open and close the menu window, so do a modifier-only chord through the raw key events and
# the mouse trigger, also pressed inside the open menu; a hot key and a button that another
# program holds already are reported.
set -u
exe="$1"
here="$(dirname "$0")"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool
own_display hotkeys
window_manager
trace="$XDG_STATE_HOME/Korvelin/Korvelin.hotkey.log"

# The trace's lines, waited for as the log's are.
wait_for_trace() { log="$trace" wait_for_log "$1"; }

end_program() {
  kill -TERM "$pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "exit status $status"
  cp "$log" "$work/log.$1"
  rm -f "$log" "$trace"
}

# Grabbed key combinations: the main one, an additional menu's, an unreadable link hot key.
mkdir -p "$work/extra"
printf '%s\n' 'link_hotkey = "control+Nonsense"' '[[other_roots]]' "path = \"$work/extra\"" \
  'hotkey = "control+shift+Digit2"' >"$config"
start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^Hotkey:        control\+shift\+Digit2$'
wait_for_log "^Hotkey \"control\+Nonsense\" ungültig: Couldn't recognize \"Nonsense\""
[ -z "$(menu_window)" ] || fail "the menu shows before anyone asked for it"
xdotool key ctrl+super+m
wait_menu shown "main hot key"
xdotool key ctrl+super+m
wait_menu hidden "main hot key again"
# A press within 150 ms of the menu closing is taken for the closing press itself.
after_close() { sleep 0.3; }
after_close
xdotool key ctrl+shift+2
wait_menu shown "additional menu's hot key"
xdotool key ctrl+shift+2
wait_menu hidden "additional menu's hot key again"
after_close
# Num Lock on: the grab's lock variants still take the combination.
xdotool key Num_Lock ctrl+super+m Num_Lock
wait_menu shown "main hot key with Num Lock"
end_program grabs

# A chord of modifiers alone and the forward side button, followed in the hot-key trace.
printf '%s\n' 'hotkey = "control+alt"' 'debug_hotkey = true' 'mouse_hotkey = "forward"' >"$config"
start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+alt$'
wait_for_log '^Maustaste:     forward$'
xdotool keydown Control_L keydown Alt_L keyup Alt_L keyup Control_L
wait_for_trace 'XInput: Alt los -> Fire'
wait_for_trace 'App: öffnen'
wait_menu shown "modifier chord"
# The side button closes it again.
xdotool click 9
wait_for_trace 'X11: Maustaste gedrückt'
wait_menu hidden "mouse trigger"
# And opens it. The root grab takes the bare button only: pressed inside the menu with Shift
# held, the button reaches the menu window, which closes the menu itself.
xdotool click 9
wait_menu shown "mouse trigger again"
xdotool mousemove --window "$win" 30 30 keydown shift click 9 keyup shift
wait_for_trace 'Fenster: Maustaste: schließen'
wait_menu hidden "mouse trigger inside the menu"
[ "$(grep -c 'X11: Maustaste gedrückt' "$trace")" -eq 2 ] || fail "the grab took the press inside the menu"
after_close
# Another key while the chord is held spoils it.
xdotool keydown Control_L keydown Alt_L key a keyup Alt_L keyup Control_L
wait_for_trace 'XInput: Strg los -> Nothing \[unten  gesehen \]'
[ "$(grep -c 'Fire' "$trace")" -eq 1 ] || fail "a spoiled chord fired"
[ -z "$(menu_window)" ] || fail "a spoiled chord opened the menu"
# A layout change moves Alt to the key of A: the listener follows the new keyboard map.
after_close
alt_key=$(xmodmap -pke | awk '$4 == "Alt_L" {print $2; exit}')
a_key=$(xmodmap -pke | awk '$4 == "a" {print $2; exit}')
xmodmap -e "keycode $alt_key = a A" -e "keycode $a_key = Alt_L Meta_L"
xdotool keydown Control_L keydown Alt_L keyup Alt_L keyup Control_L
log="$trace" wait_for_count 'XInput: Alt los -> Fire' 2
wait_menu shown "modifier chord after the layout change"
end_program chord
grep -q 'Maustaste gedrückt' "$work/log.chord" && fail "trace lines in the program log"

# Another program holds the main hot key and the back button.
"$here/x11_grabber.py" --key m 0x44 --button 8 0 >"$work/grabber.out" 2>&1 &
started_pids+=("$!")
for _ in $(seq 1 600); do
  grep -q grabbed "$work/grabber.out" 2>/dev/null && break
  sleep 0.1
done
grep -q grabbed "$work/grabber.out" || fail "the grabber did not start: $(cat "$work/grabber.out")"
printf '%s\n' 'mouse_hotkey = "back"' >"$config"
start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey control\+super\+KeyM nicht registriert: Unable to register hotkey: .*BadAccess'
wait_for_log '^Maustaste back nicht registriert: Maustaste schon von einem anderen Programm belegt \(X-Fehler 10 \(BadAccess\)\)$'
end_program taken
grep -q '^Hotkey:' "$work/log.taken" && fail "a taken hot key logged as registered"

cp "$work/log.grabs" "$log" 2>/dev/null
report
