#!/usr/bin/env bash
# A picture shown at its own size in the preview, with the real program: its pixels and no
# others, so no dark line along an edge of it, whatever picture and text were shown before.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-picture-edges
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# A magenta picture of WIDTHxHEIGHT pixels.
magenta_png() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
width, height = int(sys.argv[2]), int(sys.argv[3])
raw = b"".join(b"\x00" + b"\xff\x00\xff" * width for _ in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
}
magenta_png "$m/Breit.png" 300 200
magenta_png "$m/Klein.png" 100 50
magenta_png "$m/Schmal.png" 61 41
printf 'eins\nzwei\n' >"$m/Text.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[vorwärmen\] '
press() { xdotool key --delay 80 "$@"; }
# The shown picture's magenta box in the preview window "x y width height", then the darkest
# pixel of the lines just outside it as "edge: value"; nothing while no magenta shows.
picture_edges() {
  local preview
  preview=$(xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1)
  [ -n "$preview" ] && /usr/bin/python3 "$tests/x11_grab.py" "$work/preview.png" "$preview" 2>/dev/null || return 1
  /usr/bin/python3 - "$work/preview.png" <<'PY'
import sys
sys.path.insert(0, __import__("os").environ["tests"])
from png_pixels import read_png
width, height, rows, n = read_png(sys.argv[1])
def at(x, y): return rows[y][x * n:x * n + 3]
box = [(x, y) for y in range(height) for x in range(width) if at(x, y) == b"\xff\x00\xff"]
if not box: sys.exit(1)
x0, x1 = min(x for x, _ in box), max(x for x, _ in box)
y0, y1 = min(y for _, y in box), max(y for _, y in box)
print(x0, y0, x1 - x0 + 1, y1 - y0 + 1)
lines = {"above": [(x, y0 - 1) for x in range(x0, x1 + 1)], "below": [(x, y1 + 1) for x in range(x0, x1 + 1)],
         "left": [(x0 - 1, y) for y in range(y0, y1 + 1)], "right": [(x1 + 1, y) for y in range(y0, y1 + 1)]}
for edge, points in lines.items():
    print(f"{edge}: {min(max(at(x, y)) for x, y in points)}")
PY
}
export tests
# Shown at its size with nothing dark around it.
clean() {
  local out
  out=$(picture_edges "$1") || return 1
  [ "$(head -n1 <<<"$out" | cut -d' ' -f3-)" = "$2" ] && ! tail -n +2 <<<"$out" | awk '$2 < 200 {bad = 1} END {exit !bad}'
}

# Rows: Breit.png, Klein.png, Schmal.png, Text.txt; each picture reached from another entry, and
# from a text.
press Down space
wait_until previewing Breit.png || { fail "Space on Breit.png showed no preview of it"; report; }
for step in "Down Klein.png 100 50" "Down Schmal.png 61 41" "Down Text.txt" "Up Schmal.png 61 41" "Up Klein.png 100 50" \
    "Up Breit.png 300 200"; do
  read -r key name size <<<"$step"
  press "$key"
  wait_until previewing "$name" || { fail "the preview did not follow to $name"; continue; }
  [ -n "$size" ] || continue
  wait_until clean "$name" "$size" \
    || fail "$name after $key is not shown clean at its size: $(picture_edges "$name" | tr '\n' ' ')"
done
press Escape
wait_until prints_nothing xdotool search --onlyvisible --name '^Vorschau: ' || fail "Escape did not close the preview"

kill -TERM "$pid"
wait_for_end
report
