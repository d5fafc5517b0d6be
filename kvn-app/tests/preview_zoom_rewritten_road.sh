#!/usr/bin/env bash
# A picture zoomed to its own pixels in the preview (double click), then saved again from
# outside (as an editor does) while it is shown, with the real program under openbox: the
# preview shows the new picture sharp at 100 %, its own pixels, not one made to fit the area
# and blown up under the zoom.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-zoom-rewritten
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# Squares of 4 pixels, white and one colour: at its own size it shows these two colours only.
squares_png() {  # the file, the colour RRGGBB
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
width, height, colour = 1200, 800, bytes.fromhex(sys.argv[2])
rows = b"".join(b"\0" + b"".join(colour if (x // 4 + y // 4) % 2 else b"\xff\xff\xff" for x in range(width))
                for y in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
open(sys.argv[1], "wb").write(png + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
}
squares_png "$m/Muster.png" ff00ff
squares_png "$work/Neu.png" 0000ff
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[vorwärmen\] '
xdotool key --window "$win" --delay 80 Down space
wait_until previewing Muster.png || { fail "no preview of Muster.png"; report; }
p=$(xdotool search --onlyvisible --name '^Vorschau: Muster.png$' | head -n1)
wait_until prints window_box "$p" || { fail "the preview window has no box"; report; }
read -r _ _ pw _ <<<"$(window_box "$p")"

# The colours a block of 160 × 160 pixels in the picture area shows, sorted; their number when
# there are more than four.
colours_in_area() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/preview.png" "$p" 2>/dev/null || return 1
  tests="$tests" /usr/bin/python3 - "$work/preview.png" <<'PY'
import sys
sys.path.insert(0, __import__("os").environ["tests"])
from png_pixels import read_png
width, height, rows, n = read_png(sys.argv[1])
colours = {bytes(rows[y][x * n:x * n + 3]).hex() for y in range(100, 260) for x in range(60, 220)}
print(" ".join(sorted(colours)) if len(colours) <= 4 else f"{len(colours)} colours")
PY
}
shows() { [ "$(colours_in_area)" = "$1" ]; }
zoomed() { read_out | grep -qxF $'label\t100 %\t'; }
xdotool mousemove --window "$p" $((pw / 2)) 200 click --repeat 2 --delay 80 1
wait_until zoomed || fail "a double click on the picture did not zoom it to 100 %"
wait_until shows "ff00ff ffffff" || fail "the picture at 100 % shows $(colours_in_area), not its magenta and white"

# Saved again a second later under the same name, as an editor saves.
sleep 1
cp "$work/Neu.png" "$m/.Muster.png.tmp"
mv "$m/.Muster.png.tmp" "$m/Muster.png"
wait_until shows "0000ff ffffff" ||
  fail "the picture saved again shows $(colours_in_area) at 100 %, not its own blue and white pixels"
zoomed || fail "reading the picture again left the zoom"

kill -TERM "$pid"
wait_for_end
report
