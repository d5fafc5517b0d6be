#!/usr/bin/env bash
# The menu of the program's icon in the X11 tray, drawn by the toolkit, takes the desktop's
# dark look as the program's windows do, and follows the desktop turning light while it is
# open; its entries stay readable on it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
. "$tests/tray_support.sh"
window_manager
scheme_is 1
start_portal_stand_in
mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Desktop" >"$config"

# The shown tray menu: the program's window taller than the icon.
tray_menu() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^korvelin$' 2>/dev/null); do
    [ "$(window_box "$id" | cut -d' ' -f4)" -gt 40 ] && { echo "$id"; return 0; }
  done
  return 1
}
# "dark" or "light" by the menu's most common colour, then how far its text stands out of it.
menu_look() {
  local menu colour
  menu=$(tray_menu) && /usr/bin/python3 "$tests/x11_grab.py" "$work/tray-menu.png" "$menu" 2>/dev/null || return 1
  colour=$(/usr/bin/python3 "$tests/png_pixels.py" "$work/tray-menu.png" common:0 | tail -n1)
  read -r _ _ w h <<<"$(window_box "$menu")"
  printf '%s %s\n' "$([ $((16#${colour:0:2} + 16#${colour:2:2} + 16#${colour:4:2})) -gt 450 ] && echo light || echo dark)" \
    "$(/usr/bin/python3 "$tests/ink_contrast.py" "$work/tray-menu.png" 0 0 "$w" "$h")"
}
menu_looks() { local look; look=$(menu_look) && [ "${look% *}" = "$1" ] && [ "${look#* }" -ge 300 ]; }

start_x11_tray
start_program
wait_for_log "$all_stages" || report
icon=$(docked_icon)
[ -n "$icon" ] || { fail "no icon shown in the X11 tray: $(cat "$docks")"; report; }
xdotool mousemove --window "$icon" 8 8 click 3
wait_until prints tray_menu || { fail "a right click on the tray icon opened no menu"; report; }
wait_until menu_looks dark || fail "on the dark desktop the tray menu looks $(menu_look) (look, text contrast)"

reads=$(grep -c '"color-scheme"' "$portal_calls")
desktop_scheme 2 || fail "no switch to the light scheme sent"
read_again() { [ "$(grep -c '"color-scheme"' "$portal_calls")" -gt "$reads" ]; }
wait_until read_again || fail "the switch to the light scheme was not read"
wait_until menu_looks light || fail "after the desktop turned light the open tray menu looks $(menu_look)"
xdotool key Escape

kill -TERM "$pid"
wait_for_end
report
