#!/usr/bin/env bash
# The global hot keys with the real program on a display of the test's own (grabs are
# display-wide): a grabbed combination and an additional menu's hot key pressed with xdotool,
# a modifier-only chord through the raw key events, the mouse trigger, and a hot key and a
# button that another program holds already.
set -u
exe="$1"
here="$(dirname "$0")"
. "$here/run_support.sh"
command -v xdotool >/dev/null || { echo "xdotool missing (scripts/setup installs it)" >&2; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
started_pids+=("$!")
exec 3>&-
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
trace="$XDG_STATE_HOME/Korvelin/Korvelin.hotkey.log"

# Waits until the hot-key trace holds a line matching the pattern; 60 s at most.
wait_for_trace() {
  for _ in $(seq 1 600); do
    if [ -f "$trace" ] && grep -Eq -- "$1" "$trace"; then return 0; fi
    sleep 0.1
  done
  fail "no trace line matching: $1"
  return 1
}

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
xdotool key ctrl+super+m
wait_for_log '^Tastenkürzel: Hauptmenü'
xdotool key ctrl+shift+2
wait_for_log '^Tastenkürzel: Menü 1'
# Num Lock on: the grab's lock variants still take the combination.
xdotool key Num_Lock ctrl+super+m Num_Lock
wait_for_count '^Tastenkürzel: Hauptmenü' 2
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
# Another key while the chord is held spoils it.
xdotool keydown Control_L keydown Alt_L key a keyup Alt_L keyup Control_L
wait_for_trace 'XInput: Strg los -> Nothing \[unten  gesehen \]'
[ "$(grep -c 'Fire' "$trace")" -eq 1 ] || fail "a spoiled chord fired"
xdotool click 9
wait_for_trace 'X11: Maustaste gedrückt'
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
