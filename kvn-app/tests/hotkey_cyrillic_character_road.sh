#!/usr/bin/env bash
# A hot key captured on a key that types a Cyrillic character no key name names (Ctrl+Alt+Ю on
# the full stop's key of a Russian layout): it is kept as the character, and the layout lists
# that key by the older keysym of Ю, not by its Unicode one, so the key was found nowhere, told
# as taken by another program and opened nothing. Now it opens and closes the menu at once.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool setxkbmap dbus-daemon
need_pyatspi
own_display hotkey-cyrillic-character
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
setxkbmap -layout ru,us || { fail "no Russian layout here"; report; }

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"
start_settings_window
main_hotkey_row_waits
xdotool key ctrl+alt+Cyrillic_yu
wait_until config_setting_is hotkey control+alt+Ю || fail "Ctrl+Alt+Ю is not stored: $(config_setting hotkey)"
wait_for_log '^Hotkey:        control\+alt\+Ю$'
read_out | grep -F 'belegt' && fail "the key is told as taken"

xdotool mousemove 5 5 key ctrl+alt+Cyrillic_yu
wait_menu shown "with Ctrl+Alt+Ю"
xdotool key ctrl+alt+Cyrillic_yu
wait_menu hidden "with Ctrl+Alt+Ю again"
kill -TERM "$pid"
wait_for_end
report
