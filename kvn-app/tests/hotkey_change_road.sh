#!/usr/bin/env bash
# A new hot key captured on the settings window's General page works at once, with the window
# still open, and its save is no edit from outside in the log: pressed with xdotool it opens and
# closes the menu, and the old key opens nothing any more. A key that another program holds in
# part is told in the row as soon as it is captured, and a key the program grabs itself reaches
# the capture, not the menu it opens. A separate menu's new key works at once as well. Closing
# the window afterwards restarts nothing. The row is pressed where a screen reader presses it
# (AT-SPI on a bus of the test's own).
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display hotkey-change
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Desktop" "$HOME/Zweit"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\ndebug_hotkey = true\nother_roots = [{ path = "%s", hotkey = "control+alt+KeyZ" }]\n' \
  "$HOME/Desktop" "$HOME/Zweit" >"$config"
trace="$XDG_STATE_HOME/Korvelin/Korvelin.hotkey.log"
reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
# The hot-key row's button, named after the key it shows.
hotkey_row() { read_out | awk -F'\t' -v shown=": $1" '$1 == "push button" && substr($2, length($2) - length(shown) + 1) == shown { print $2; exit }'; }
capture_into_row() {
  local row
  row=$(wait_until prints hotkey_row "$1" && hotkey_row "$1") || { fail "no hot-key row showing $1: $(read_out)"; return 1; }
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "$row" || fail "the row $row cannot be pressed"
  wait_until hotkey_row "Kürzel drücken …" >/dev/null || fail "the row $row does not capture"
  focus_settings
  xdotool key "$2"
}

start_settings_window
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^Hotkey:        control\+alt\+KeyZ$'
focus_settings
capture_into_row "Strg+Win+M" ctrl+alt+k
wait_until config_setting_is hotkey "control+alt+KeyK" || fail "the captured key is not saved: $(config_setting hotkey)"
wait_for_log '^Hotkey:        control\+alt\+KeyK$'
wait_until hotkey_row "Strg+Alt+K" >/dev/null || fail "the row does not show the new key"

# The new key opens the menu and closes it again, the settings window still open.
xdotool key ctrl+alt+k
wait_menu shown "with the new key"
xdotool key ctrl+alt+k
wait_menu hidden "with the new key again"
# A press within 150 ms of the close it caused counts as that press.
sleep 0.3
# The old key, then the new one: had the old one opened the menu, the new one would close it.
xdotool key ctrl+super+m
xdotool key ctrl+alt+k
wait_menu shown "after the old key and the new one"
xdotool key ctrl+alt+k
wait_menu hidden "closed by the new key"
[ -n "$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null)" ] || fail "the settings window closed"

# Another program holds Ctrl+Alt+T with Num Lock on: the window still sees the key, the grab of
# every lock variant is refused, and the row says so at once. The key before it is let go.
cat >"$work/grab.py" <<'PY'
from Xlib import X, XK, display
d = display.Display()
root = d.screen().root
root.grab_key(d.keysym_to_keycode(XK.string_to_keysym("t")), X.ControlMask | X.Mod1Mask | X.Mod2Mask, True,
              X.GrabModeAsync, X.GrabModeAsync)
d.sync()
print("grabbed", flush=True)
while True:
    d.next_event()
PY
/usr/bin/python3 "$work/grab.py" >"$work/grab.out" 2>&1 &
started_pids+=("$!")
wait_until grep -q grabbed "$work/grab.out" || fail "the other program did not grab its key"
capture_into_row "Strg+Alt+K" ctrl+alt+t
wait_until config_setting_is hotkey "control+alt+KeyT" || fail "Ctrl+Alt+T is not saved: $(config_setting hotkey)"
wait_for_log '^Hotkey control\+alt\+KeyT nicht registriert: '
wait_until reads label "Strg+Alt+T ist belegt – anderes Kürzel wählen" || fail "the row does not tell the refused key: $(read_out)"
capture_into_row "Strg+Alt+T" ctrl+alt+j
wait_until config_setting_is hotkey "control+alt+KeyJ" || fail "Ctrl+Alt+J is not saved"
wait_for_log '^Hotkey:        control\+alt\+KeyJ$'
refusal_gone() { ! read_out | grep -q 'ist belegt'; }
wait_until refusal_gone || fail "the refusal stays after a free key"
xdotool key ctrl+alt+k
xdotool key ctrl+alt+j
wait_menu shown "after Ctrl+Alt+K and Ctrl+Alt+J"
xdotool key ctrl+alt+j
wait_menu hidden "with Ctrl+Alt+J again"

# The program's own grab keeps its keys from the window: the row captures them all the same.
# Its own key again is kept, and the separate menu's key is told as taken; neither opens a menu.
capture_into_row "Strg+Alt+J" ctrl+alt+j
wait_until hotkey_row "Strg+Alt+J" >/dev/null || fail "the row did not take its own key again: $(read_out | grep 'öffnen und schließen')"
[ -z "$(menu_window)" ] || fail "the menu opened while its row captured its key"
capture_into_row "Strg+Alt+J" ctrl+alt+z
wait_until reads label "Strg+Alt+Z öffnet schon ein Menü – anderes Kürzel wählen" ||
  fail "the separate menu's key is not told as taken: $(read_out | grep -i 'kürzel')"
[ -z "$(menu_window)" ] || fail "the separate menu opened while the row captured its key"
config_setting_is hotkey "control+alt+KeyJ" || fail "the separate menu's key was stored: $(config_setting hotkey)"
xdotool key Escape
wait_until hotkey_row "Strg+Alt+J" >/dev/null || fail "Escape did not end the capture"

# A separate menu's new key works at once too.
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Ordner-Regeln" || fail "no folder rules page"
at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Zweit") || fail "no rules for the separate menu"
xdotool mousemove $at click 1
capture_into_row "Strg+Alt+Z" ctrl+alt+x
menu_key_is() {
  [ "$(/usr/bin/python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb"))["other_roots"][0]["hotkey"])' "$config")" = "$1" ]
}
wait_until menu_key_is control+alt+KeyX || fail "the separate menu's key is not saved: $(cat "$config")"
xdotool key ctrl+alt+z
xdotool key ctrl+alt+x
wait_menu shown "with the separate menu's new key"
xdotool key ctrl+alt+x
wait_menu hidden "with the separate menu's new key again"

# Closed, the window restarts nothing: the same program opens it again.
reopen_settings_in_same_program
grep -q 'Beendet' "$work/stderr.run" "$log" && fail "the close restarted the program: $(grep 'Beendet' "$work/stderr.run" "$log")"
xdotool key ctrl+alt+j
wait_menu shown "after the close"
xdotool key ctrl+alt+j
wait_menu hidden "with Ctrl+Alt+J after the close"

# A main key of modifiers alone is read apart from the window: captured again, the chord the
# row takes opens no menu, whichever of the two sees its release first. Afterwards it does.
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Allgemein" || fail "no general page"
capture_into_row "Strg+Alt+J" ctrl+alt
wait_until config_setting_is hotkey "control+alt" || fail "the chord Ctrl+Alt is not saved: $(config_setting hotkey)"
wait_for_log '^Hotkey:        control\+alt$'
capture_into_row "Strg+Alt" ctrl+alt
log="$trace" wait_for_log 'App: (öffnen|schließen|verschluckt)'
grep -E 'App: (öffnen|schließen)' "$trace" && fail "the chord the row captured reached the menu"
wait_until hotkey_row "Strg+Alt" >/dev/null || fail "the row did not take its own chord again: $(read_out | grep 'öffnen und schließen')"
[ -z "$(menu_window)" ] || fail "the menu opened while its row captured its chord"
xdotool key ctrl+alt
wait_menu shown "with the chord after its capture"

# The window's saves of the keys, in force at once, are no edits of the file from outside.
only_outside_edit_logged
kill -TERM "$pid"
wait_for_end
report
