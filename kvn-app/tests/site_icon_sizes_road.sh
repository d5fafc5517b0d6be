#!/usr/bin/env bash
# A site whose /favicon.ico holds a 16 pixel picture first and a 64 pixel one after it (as PNG
# frames, the way sites write them), on a screen scaled twice: the menu drew the first picture
# blown up, blurred, as the link's icon. The frame that fits the menu's icon size is shown.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-sizes
window_manager
own_session_bus
own_accessibility_bus
export QT_SCALE_FACTOR=2

start_link_site
# Red at 16 pixels, green at 64.
square_png "$work/small.png" e01010 16
square_png "$work/large.png" 10c040 64
ico_of_pngs "$work/www/favicon.ico" "$work/small.png" "$work/large.png"
menu="$HOME/Haupt"
mkdir -p "$menu"
printf '[InternetShortcut]\nURL=%s/handbuch\n' "$site" >"$menu/Handbuch.url"
stay_open_config "$menu"

large_shown() { [ "$(menu_pixels_near 10c040)" -gt 200 ]; }
start_with_menu
wait_until icon_cached || fail "the site's icon is not cached"
wait_until large_shown ||
  fail "the row does not show the 64 pixel frame: $(menu_pixels_near 10c040) green, $(menu_pixels_near e01010) red pixels"
[ "$(menu_pixels_near e01010)" -lt 20 ] || fail "the row shows the 16 pixel frame: $(menu_pixels_near e01010) red pixels"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
