#!/usr/bin/env bash
# The preview of a picture stored with one bit a pixel (a two-colour palette, as drawing and
# scanning programs save plans, line art and pages), with the real program: fitted into the
# window, it shows its own two colours, at the size that is read at once and at the size that
# a picture job reads.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-two-colour-picture
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# A WIDTHxHEIGHT picture of one bit a pixel, its upper half red and its lower half blue.
two_colour_png() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
width, height = int(sys.argv[2]), int(sys.argv[3])
line = (width + 7) // 8
raw = b"".join(b"\x00" + (b"\x00" if y < height // 2 else b"\xff") * line for y in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 3, 0, 0, 0))
png += chunk(b"PLTE", bytes.fromhex("ff00000000ff")) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
}
two_colour_png "$m/Grundriss.png" 1600 1200
two_colour_png "$m/Plan.png" 3200 2400
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[vorwärmen\] '
press() { xdotool key --delay 80 "$@"; }
# How many pixels of the shown preview of that picture lie near that colour.
pixels_near() {
  local preview
  preview=$(xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1)
  [ -n "$preview" ] && /usr/bin/python3 "$tests/x11_grab.py" "$work/preview.png" "$preview" 2>/dev/null || { echo 0; return; }
  /usr/bin/python3 "$tests/png_pixels.py" "$work/preview.png" "near:$2" | sed -n 2p
}
shows() { [ "$(pixels_near "$1" ff0000)" -ge 20000 ] && [ "$(pixels_near "$1" 0000ff)" -ge 20000 ]; }

# Rows: Grundriss.png, Plan.png.
press Down space
wait_until previewing Grundriss.png || { fail "Space on Grundriss.png showed no preview of it"; report; }
wait_until shows Grundriss.png \
  || fail "Grundriss.png is not shown red over blue: $(pixels_near Grundriss.png ff0000) red, $(pixels_near Grundriss.png 0000ff) blue pixels"
press Down
wait_until previewing Plan.png || fail "the preview did not follow to Plan.png"
wait_until shows Plan.png \
  || fail "Plan.png is not shown red over blue: $(pixels_near Plan.png ff0000) red, $(pixels_near Plan.png 0000ff) blue pixels"
press Escape
wait_until prints_nothing xdotool search --onlyvisible --name '^Vorschau: ' || fail "Escape did not close the preview"

kill -TERM "$pid"
wait_for_end
report
