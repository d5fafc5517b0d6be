#!/usr/bin/env bash
# A site whose icon is a PNG of 7000 × 7000 pixels: each decode of it held all its pixels,
# some 190 MB, and one of 20000 × 20000 was skipped as damaged. The icon is read into the size
# of its row, which shows it, and the program's peak memory stays far below one whole decode;
# the larger one is skipped as too large.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-huge
window_manager
own_session_bus

start_link_site
huge_png() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
edge = int(sys.argv[2])
pixels = zlib.compressobj(9)
row = b"\x00" + b"\xff\x40\x00\xff" * edge
data = b"".join(pixels.compress(row) for _ in range(edge)) + pixels.flush()
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", edge, edge, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))
PY
}
huge_png "$work/www/fav.png" 7000
huge_png "$work/www/riesig.png" 20000
printf '<html><head><title>Riesig</title><link rel="icon" href="/riesig.png"></head><body></body></html>' \
  >"$work/www/riesig"
menu="$HOME/Haupt"
mkdir -p "$menu"
printf '[InternetShortcut]\nURL=%s/artikel\n' "$site" >"$menu/Artikel.url"
printf '[InternetShortcut]\nURL=%s/riesig\n' "${site/links.example/riesig.example}" >"$menu/Riesig.url"
site_also_named riesig.example
stay_open_config "$menu"

icon_shown() { [ "$(menu_pixels_near ff4000)" -gt 100 ]; }
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"; }

start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
wait_until icon_shown || fail "the row shows no site icon: $(menu_pixels_near ff4000) pixels"
wait_for_log '^Seitensymbol zu groß, übergangen: http://riesig\.example:[0-9]+/riesig\.png$' ||
  fail "the icon of 20000 pixels a side is not logged as too large: $(grep Seitensymbol "$log")"
grep -q '^Seitensymbol beschädigt' "$log" && fail "a large icon is logged as damaged: $(grep Seitensymbol "$log")"
peak=$(peak_kib)
# A sanitizer's build holds freed memory back and keeps a shadow of it: its peak tells nothing here.
if ! ldd "$exe" 2>/dev/null | grep -q -e libasan -e libtsan; then
  [ "$peak" -lt 160000 ] || fail "the program's peak memory is $peak KiB, with 190 MB for one whole decode"
fi
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
