#!/usr/bin/env bash
# A function key above F12 captured as the main hot key, with Ctrl+Shift: the usual layouts give
# the keys F13 and up the launch keys' names, so no key of the layout carried the F14 the row
# stores; it was told as taken by another program and opened nothing. Now the key itself is
# grabbed: it opens and closes the menu at once, and again after a restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xmodmap dbus-daemon
need_pyatspi
own_display hotkey-high-function-key
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
# The F14 key of the layout, as the usual Linux layouts name it.
xmodmap -pke | grep -q '^keycode 192 = XF86Launch5' || { fail "the test's keyboard has no launch key on F14"; report; }

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"
start_settings_window
main_hotkey_row_waits
xdotool key ctrl+shift+XF86Launch5
wait_until config_setting_is hotkey control+shift+F14 || fail "F14 is not stored: $(config_setting hotkey)"
wait_for_log '^Hotkey:        control\+shift\+F14$'
read_out | grep -F 'belegt' && fail "the key is told as taken"

xdotool mousemove 5 5 key ctrl+shift+XF86Launch5
wait_menu shown "with Ctrl+Shift+F14"
xdotool key ctrl+shift+XF86Launch5
wait_menu hidden "with Ctrl+Shift+F14 again"

kill -TERM "$pid"
wait_for_end
start_program
wait_for_count "$all_stages" 2
wait_for_count '^Hotkey:        control\+shift\+F14$' 2
xdotool key ctrl+shift+XF86Launch5
wait_menu shown "with Ctrl+Shift+F14 after a restart"
kill -TERM "$pid"
wait_for_end
report
