#!/usr/bin/env bash
# Ctrl+Alt with a media key (the calculator key, which no key name of the program names) pressed
# while the main hot-key row waits for keys: the row passes the key over and goes on waiting,
# instead of taking Ctrl+Alt alone as the new hot key when the keys are let go, which then
# opened the menu at every Ctrl+Alt. A key pressed afterwards is taken.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xmodmap dbus-daemon
need_pyatspi
own_display hotkey-capture-media-key
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Menü" >"$config"
xmodmap -pke | grep -q '= XF86Calculator' || { fail "no calculator key on the test's keyboard"; report; }
start_settings_window
main_hotkey_row_waits
row() { read_out | awk -F'\t' '$1 == "push button" && $2 ~ /^Menü öffnen und schließen: / && $2 !~ /Zurücksetzen$/ {print $2; exit}'; }
xdotool key ctrl+alt+XF86Calculator
xdotool key ctrl+alt+k
wait_until config_setting_is hotkey control+alt+KeyK ||
  fail "the row did not go on waiting after the media key: hotkey is $(config_setting hotkey), the row shows $(row)"
grep -E '^Hotkey:        control\+alt$' "$log" && fail "Ctrl+Alt alone became the hot key"
wait_for_log '^Hotkey:        control\+alt\+KeyK$'
kill -TERM "$pid"
wait_for_end
report
