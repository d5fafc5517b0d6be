#!/usr/bin/env bash
# A desktop wallpaper of one bit a pixel (a two-colour palette, as image tools save a picture
# of two colours) larger than the settings window's stage: reduced behind the sample menu, it
# shows its own red, not a black and white hatch.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display two-colour-wallpaper
window_manager --config-file /dev/null
own_session_bus

# The desktop's own settings as gsettings answers them: one file per schema and key.
mkdir -p "$work/bin" "$work/gsettings"
cat >"$work/bin/gsettings" <<GS
#!/bin/sh
[ "\$1" = get ] && [ -f "$work/gsettings/\$2 \$3" ] || exit 1
cat "$work/gsettings/\$2 \$3"
GS
chmod +x "$work/bin/gsettings"
export PATH="$work/bin:$PATH" XDG_CURRENT_DESKTOP=GNOME
# 3000 x 2000, all red, palette of red and green at one bit a pixel.
python3 - "$work/zwei.png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
width, height = 3000, 2000
rows = (b"\x00" * (1 + (width + 7) // 8)) * height
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 3, 0, 0, 0))
png += chunk(b"PLTE", bytes.fromhex("ff0000" "00c000"))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
printf "'file://%s'\n" "$work/zwei.png" >"$work/gsettings/org.gnome.desktop.background picture-uri"
printf "'default'\n" >"$work/gsettings/org.gnome.desktop.interface color-scheme"
printf '{"settings": {"org.freedesktop.appearance color-scheme": ["u", 2]}}\n' >"$portal_state"
start_portal_stand_in
sample_desktop
printf 'language = "de"\n' >"$config"

# Whether the red wallpaper fills much of the stage beside the sample menu.
backdrop_red() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 - "$work/window.png" "$tests" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_pixels import read_png
width, height, rows, channels = read_png(sys.argv[1])
count = 0
for row in rows[height // 4:height * 3 // 4]:
    for x in range(width * 6 // 10, width * 98 // 100):
        pixel = row[x * channels:x * channels + 3]
        count += pixel[0] > 150 and pixel[1] < 90 and pixel[2] < 90
sys.exit(0 if count > 2000 else 1)
PY
}

start_settings_window
wait_until backdrop_red || fail "the stage does not show the red wallpaper"

kill -TERM "$pid"
wait_for_end
report
