#!/usr/bin/env bash
# A site icon damaged in transfer (a PNG whose data no longer fits its CRC) was stored as the
# site's icon and kept for 30 days: the link showed no picture that long. It is passed over and
# logged, the site counts as one without an icon, and the next start shows the icon the site
# offers by then.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-damaged
window_manager
own_session_bus
own_accessibility_bus

start_link_site
# One byte of the picture's data changed, its chunk's CRC left as it was.
python3 - "$work/www/fav.png" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.index(b"IDAT") + 8
data[at] ^= 0x55
open(sys.argv[1], "wb").write(bytes(data))
PY
menu="$HOME/Haupt"
mkdir -p "$menu"
printf '[InternetShortcut]\nURL=%s/artikel\n' "$site" >"$menu/Artikel.url"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$menu" >"$config"

icon_shown() { [ "$(menu_pixels_near ff4000)" -gt 100 ]; }
copies() { ls "$XDG_CACHE_HOME"/Korvelin/Linksymbole/* "$menu"/.kvn-linksymbole/* 2>/dev/null; }

start_with_menu
wait_until grep -qxF "Kein Seitensymbol gefunden für $site/artikel" "$log" ||
  fail "the search past the damaged icon ends in no log line: $(grep -i symbol "$log" | tr '\n' '|')"
grep -qxF "Seitensymbol beschädigt, übergangen: $site/fav.png" "$log" || fail "the damaged icon is not logged"
[ -z "$(copies)" ] || fail "the damaged icon is kept as the site's icon: $(copies | tr '\n' ' ')"

kill -TERM "$pid"
wait_for_end
square_png "$work/www/fav.png" ff4000
start_with_menu
wait_until icon_shown || fail "the next start shows no site icon once the site's icon is whole: $(menu_pixels_near ff4000) pixels"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
