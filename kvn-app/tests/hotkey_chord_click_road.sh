#!/usr/bin/env bash
# A main hot key of modifiers alone (Ctrl+Alt) and a click made with them held: a Ctrl+Alt+click
# in another program opened the menu when the keys were let go, and the mouse trigger
# Ctrl+Alt+middle opened the menu and the chord's release closed it again at once. A click
# now spoils the chord as another key does: the menu stays closed after the click, stays open
# after the trigger, and Ctrl+Alt alone still opens and closes it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xmessage dbus-daemon
own_display hotkey-chord-click
window_manager --config-file /dev/null
own_session_bus

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\nhotkey = "control+alt"\nmouse_hotkey = "control+alt+middle"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' \
  "$HOME/Menü" >"$config"
start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+alt$'
wait_for_log '^Maustaste:     control\+alt\+middle$'

xmessage -geometry 300x200+700+400 Anderes >/dev/null 2>&1 &
started_pids+=("$!")
other_shown() { [ -n "$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null)" ]; }
wait_until other_shown || { fail "the other program's window did not show"; report; }
xdotool mousemove 850 500 keydown ctrl keydown alt click 1 keyup alt keyup ctrl
stays_hidden || fail "Ctrl+Alt+click in another program opened the menu"
# Had the click opened the menu, the chord now closed it.
xdotool key ctrl+alt
wait_menu shown "with Ctrl+Alt after the click"
xdotool key ctrl+alt
wait_menu hidden "with Ctrl+Alt again"

xdotool mousemove 300 300 keydown ctrl keydown alt click 2 keyup alt keyup ctrl
wait_menu shown "with the trigger Ctrl+Alt+middle"
holds_for 2 prints menu_window || fail "the chord's release closed the menu the trigger opened"
xdotool key ctrl+alt
wait_menu hidden "with Ctrl+Alt after the trigger"
kill -TERM "$pid"
wait_for_end
report
