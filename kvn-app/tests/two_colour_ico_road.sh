#!/usr/bin/env bash
# Icons in ICO files of one bit a pixel (a PNG of a two-colour palette inside the ICO, as icon
# tools save a picture of two colours), drawn smaller than they are: an entry's own icon and a
# launcher's Icon show the picture's red and blue, not a black and white hatch.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display two-colour-ico
own_session_bus
own_accessibility_bus
window_manager

m="$work/menu"
mkdir -p "$m" "$work/pictures"
# 48 x 48, red above blue, palette of two entries at one bit a pixel, inside an ICO.
python3 - "$work/pictures/eigen.ico" "$work/pictures/starter.ico" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
rows = b"".join(b"\x00" + (b"\x00" if y < 24 else b"\xff") * 6 for y in range(48))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 48, 48, 1, 3, 0, 0, 0))
png += chunk(b"PLTE", bytes.fromhex("ff0000" "0000ff"))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 48, 48, 2, 0, 1, 1, len(png), 22) + png
for name in sys.argv[1:]:
    open(name, "wb").write(ico)
PY
: >"$m/Eigen.txt"
printf '[Desktop Entry]\nType=Application\nName=Starter\nExec=/bin/true\nIcon=%s\n' "$work/pictures/starter.ico" \
  >"$m/starter.desktop"
chmod 755 "$m/starter.desktop"
cat >"$config" <<TOML
root = "$m"
language = "de"
close_delay_ms = 600000
[[entry_override]]
path = "$m/Eigen.txt"
icon = "$work/pictures/eigen.ico"
TOML

start_with_menu
wait_until sh -c "[ -n \"\$(/usr/bin/python3 '$tests/atspi_box.py' Korvelin 'list item' Eigen.txt 2>/dev/null)\" ]" ||
  { fail "the menu shows no Eigen.txt: $(read_out | tr '\t\n' ' |')"; report; }
# Each of the two icons has some 100 pixels of each colour.
both() { [ "$(menu_pixels_near ff0000)" -gt 150 ] && [ "$(menu_pixels_near 0000ff)" -gt 150 ]; }
wait_until both ||
  fail "the two icons do not show their red and blue (red $(menu_pixels_near ff0000), blue $(menu_pixels_near 0000ff) pixels)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
