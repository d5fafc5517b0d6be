#!/usr/bin/env bash
# A picture zoomed to its own pixels in the preview (double click), then the window widened by
# a drag of its edge, with the real program under openbox: the picture stays sharp at 100 %,
# its own pixels, not swapped for one made to fit the wider area and blown up under the zoom.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-zoom-resize
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# Squares of 4 pixels, magenta and white: at its own size it shows these two colours only.
python3 - "$m/Muster.png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
width, height = 1200, 800
rows = b"".join(b"\0" + b"".join(b"\xff\x00\xff" if (x // 4 + y // 4) % 2 else b"\xff\xff\xff" for x in range(width))
                for y in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
open(sys.argv[1], "wb").write(png + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[vorwärmen\] '
xdotool key --window "$win" --delay 80 Down space
wait_until previewing Muster.png || { fail "no preview of Muster.png"; report; }
p=$(xdotool search --onlyvisible --name '^Vorschau: Muster.png$' | head -n1)
wait_until prints window_box "$p" || { fail "the preview window has no box"; report; }
read -r _ _ pw ph <<<"$(window_box "$p")"

# How many colours a block of 160 × 160 pixels in the picture area shows.
colours_in_area() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/preview.png" "$p" 2>/dev/null || return 1
  tests="$tests" /usr/bin/python3 - "$work/preview.png" <<'PY'
import sys
sys.path.insert(0, __import__("os").environ["tests"])
from png_pixels import read_png
width, height, rows, n = read_png(sys.argv[1])
print(len({bytes(rows[y][x * n:x * n + 3]) for y in range(100, 260) for x in range(60, 220)}))
PY
}
sharp() { [ "$(colours_in_area)" = 2 ]; }
zoomed() { read_out | grep -qxF $'label\t100 %\t'; }
xdotool mousemove --window "$p" $((pw / 2)) 200 click --repeat 2 --delay 80 1
wait_until zoomed || fail "a double click on the picture did not zoom it to 100 %"
wait_until sharp || fail "the picture at 100 % shows $(colours_in_area) colours, not its two"

xdotool mousemove --window "$p" $((pw - 2)) $((ph / 2)) mousedown 1
follow_drag "$p" 1 0 || { fail "the edge drag did not widen the window: $(window_box "$p")"; report; }
read -r _ _ pw _ <<<"$(window_box "$p")"
xdotool mousemove_relative --sync 60 0 mousemove_relative --sync 60 0 mouseup 1
width_is() { read -r _ _ w _ <<<"$(window_box "$p")"; [ "${w:-}" = "$1" ]; }
wait_until width_is $((pw + 120)) || fail "the drag did not widen the window to $((pw + 120)): $(window_box "$p")"
# The drag is over once its size is remembered.
remembered() { python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb")).get("preview_size"))' "$config"; }
remembered_is() { [ "$(remembered)" = "$1" ]; }
wait_until remembered_is "[$((pw + 120)), $ph]" || fail "the size after the drag was not remembered: $(remembered)"
# The wheel pans the zoomed picture down, as a user looks on through it.
xdotool mousemove --window "$p" $((pw / 2)) 200 click 5
zoomed || fail "the resize left the zoom"
wait_until sharp || fail "after the resize the picture at 100 % shows $(colours_in_area) colours, not its two"
holds_for 3 sharp || fail "after the resize the picture at 100 % went on to show $(colours_in_area) colours, not its two"

kill -TERM "$pid"
wait_for_end
report
