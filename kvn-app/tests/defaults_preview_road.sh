#!/usr/bin/env bash
# While the pointer rests on the Advanced page's "Default settings" row, the settings window
# shows the look the defaults would give it: a dark window set by the user turns light, and
# dark again once the pointer moves on to another row. Nothing is saved meanwhile.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
need_python_xlib
own_display defaults-preview
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menu"
printf 'language = "en"\nroot = "%s"\nappearance = "dark"\n' "$HOME/Menu" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
before=$(cat "$config")

point_at() {
  local point
  point=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin label "$1") || { fail "no row \"$1\""; report; }
  # shellcheck disable=SC2086
  xdotool mousemove $point
}
# The brightness (the sum of red, green and blue) of the window's own background, beside its
# page list.
window_shade() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null || return 1
  local colour
  colour=$(/usr/bin/python3 "$tests/png_pixels.py" "$work/window.png" 3,3 | sed -n 2p)
  [ ${#colour} -eq 6 ] || return 1
  echo $((16#${colour:0:2} + 16#${colour:2:2} + 16#${colour:4:2}))
}
window_light() { local shade; shade=$(window_shade) && [ "$shade" -gt 384 ]; }
window_dark() { local shade; shade=$(window_shade) && [ "$shade" -le 384 ]; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_settings_window Settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Advanced" || fail "no Advanced page"
point_at "Menu position"
wait_until window_dark || { fail "the window is not dark as set: $(window_shade)"; report; }

point_at "Default settings"
wait_until window_light || fail "the pointer on \"Default settings\" does not show the defaults' look: the window stays dark"
point_at "Back up settings"
wait_until window_dark || fail "the defaults' look stays after the pointer moved on to another row"
[ "$(cat "$config")" = "$before" ] || fail "the preview changed config.toml: $(cat "$config")"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
