#!/usr/bin/env bash
# The settings window's switch for its sample menu and help, flipped in the window and then in
# config.toml from outside while the window is open: the stage goes and comes at once, and the
# log names only the outside edit, as taken, not as waiting for a restart: the window's own save
# is no edit from outside.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display stage-switch
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

printf 'language = "de"\n' >"$config"
# Whether the stage's blue sky fills the window's right part (the pages leave it light grey).
stage_shown() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 - "$work/window.png" "$tests" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_pixels import read_png
width, height, rows, channels = read_png(sys.argv[1])
blue = 0
for row in rows[height // 2:height * 85 // 100]:
    for x in range(width * 6 // 10, width * 98 // 100):
        r, b = row[x * channels], row[x * channels + 2]
        blue += b - r > 60
sys.exit(0 if blue > 1000 else 1)
PY
}
stage_hidden() { ! stage_shown; }
logged_as() {
  wait_for_log "^config\.toml geändert, .*show_settings_stage" || return 1
  local named
  named=$(grep '^config\.toml geändert' "$log" | tail -n1)
  [ "$named" = "config.toml geändert, übernommen: show_settings_stage" ] || fail "$1 is logged: $named"
}

start_settings_window
wait_until stage_shown || fail "the stage does not show"
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Erweitert" || fail "no Advanced page"
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "check box" "Vorschau und Hilfe zeigen" ||
  fail "no switch for the stage"
wait_until config_setting_is show_settings_stage false || fail "the switch did not reach config.toml"
wait_until stage_hidden || fail "the stage stayed after the switch"

sed -i 's/^show_settings_stage = false$/show_settings_stage = true/' "$config"
wait_until stage_shown || fail "the stage did not come back after the outside edit"
logged_as "the outside edit"
[ "$(grep -c '^config\.toml geändert' "$log")" -eq 1 ] ||
  fail "the window's save is logged as an edit from outside: $(grep '^config\.toml geändert' "$log" | tr '\n' '|')"

kill -TERM "$pid"
wait_for_end
report
