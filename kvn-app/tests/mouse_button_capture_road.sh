#!/usr/bin/env bash
# The settings window's mouse-button row captures the button that already opens the menu: the
# program's own grab takes that button before any window sees it, and the press still ends the
# capture, keeps the button and opens no menu. Afterwards the button opens the menu as before;
# a button nobody grabs is captured by the window itself and works at once.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display mouse-button-capture
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\nmouse_hotkey = "forward"\n' \
  "$HOME/Menü" >"$config"
start_settings_window
wait_for_log '^Maustaste:     forward$'
focus_settings

row_named() { read_out | grep -qF -- "$(printf 'push button\tMenü öffnen und schließen: %s' "$1")"; }
capture() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Menü öffnen und schließen: $1" ||
    { fail "no mouse-button row showing $1: $(read_out | grep 'Menü öffnen')"; report; }
  wait_until row_named "Maustaste drücken …" || { fail "the row does not capture"; report; }
}
over_settings() {
  local x y w h
  read -r x y w h <<<"$(window_box "$sw")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
}

# The grabbed button itself: the capture takes it, the menu stays closed.
capture "Vorwärts-Taste"
over_settings
xdotool click 9
wait_until row_named "Vorwärts-Taste" || fail "the forward button did not end the capture: $(read_out | grep 'Menü öffnen')"
stays_hidden || fail "the forward button opened the menu while its row captured it"
config_setting_is mouse_hotkey forward || fail "the captured button is stored as $(config_setting mouse_hotkey)"
xdotool mousemove 5 5 click 9
wait_menu shown "forward button after the capture"
xdotool click 9
wait_menu hidden "forward button again"

# Another button: the window sees it, and the new grab opens the menu at once.
focus_settings
capture "Vorwärts-Taste"
over_settings
xdotool click 8
wait_until config_setting_is mouse_hotkey back || fail "the back button is not stored: $(config_setting mouse_hotkey)"
wait_for_log '^Maustaste:     back$'
xdotool mousemove 5 5 click 8
wait_menu shown "back button"

kill -TERM "$pid"
wait_for_end
report
