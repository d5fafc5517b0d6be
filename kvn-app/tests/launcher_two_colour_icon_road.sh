#!/usr/bin/env bash
# A launcher whose Icon names a picture file of one bit a pixel (a two-colour palette, as an
# image tool saves a picture of two colours): its row shows the picture's red and blue, not
# a black and white hatch.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display two-colour-icon
own_session_bus
own_accessibility_bus
window_manager

m="$work/menu"
mkdir -p "$m" "$work/pictures"
# 48 x 48, red above blue, palette of two entries at one bit a pixel.
python3 - "$work/pictures/zwei.png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
rows = b"".join(b"\x00" + (b"\x00" if y < 24 else b"\xff") * 6 for y in range(48))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 48, 48, 1, 3, 0, 0, 0))
png += chunk(b"PLTE", bytes.fromhex("ff0000" "0000ff"))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
printf '[Desktop Entry]\nType=Application\nName=Zweifarbig\nExec=/bin/true\nIcon=%s\n' "$work/pictures/zwei.png" \
  >"$m/zweifarbig.desktop"
chmod 755 "$m/zweifarbig.desktop"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\n' "$m" >"$config"

shows() { [ "$(menu_pixels_near "$1")" -gt 40 ]; }
start_with_menu
wait_until sh -c "[ -n \"\$(/usr/bin/python3 '$tests/atspi_box.py' Korvelin 'list item' Zweifarbig 2>/dev/null)\" ]" ||
  { fail "the menu shows no Zweifarbig: $(read_out | tr '\t\n' ' |')"; report; }
wait_until shows ff0000 || fail "the launcher's icon shows no red ($(menu_pixels_near ff0000) pixels)"
shows 0000ff || fail "the launcher's icon shows no blue ($(menu_pixels_near 0000ff) pixels)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
