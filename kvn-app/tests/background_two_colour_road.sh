#!/usr/bin/env bash
# A menu background picture of one bit a pixel (a two-colour palette, as image tools save a
# picture of two colours) larger than the program keeps it: reduced, it shows its own colours
# through the fill colour, not a black and white hatch.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display background-two-colour
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# 4200 x 1050, red ends around a green centre band, palette of two entries at one bit a pixel.
# A level is about as wide as high: covered, it shows the centre band.
python3 - "$XDG_CONFIG_HOME/korvelin/zwei.png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
width, height = 4200, 1050
line = b"\x00" * (width // 24) + b"\xff" * (width // 24) + b"\x00" * (width // 24)
rows = (b"\x00" + line + b"\x00" * ((width + 7) // 8 - len(line))) * height
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 3, 0, 0, 0))
png += chunk(b"PLTE", bytes.fromhex("ff0000" "00ff00"))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
m="$work/menu"
mkdir -p "$m"
for name in Anton Berta Cäsar; do printf 'x\n' >"$m/$name.txt"; done
cat >"$config" <<TOML
root = "$m"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
menu_style = "cards"
background_image = "zwei.png"
TOML

# The fill colour of the menu's picture: the most frequent colour in its lower half.
fill() {
  local size
  size=$(/usr/bin/python3 "$tests/png_pixels.py" "$work/menu.png" | head -n1)
  /usr/bin/python3 "$tests/png_pixels.py" "$work/menu.png" "common:$((${size#*x} / 2))" | tail -n1
}
# Green shows through the fill (its green ahead of red and blue by 20 steps or more).
greenish() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  /usr/bin/python3 -c 'import sys
c = bytes.fromhex(sys.argv[1])
sys.exit(0 if c[1] >= c[0] + 20 and c[1] >= c[2] + 20 else 1)' "$(fill)"
}
start_with_menu
wait_until greenish || fail "the background picture's green does not show through the fill (fill $(fill))"
grep -q 'Hintergrundbild nicht geladen' "$log" && fail "the picture was not loaded: $(grep 'Hintergrundbild' "$log")"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
