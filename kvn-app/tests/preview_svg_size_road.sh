#!/usr/bin/env bash
# The picture size in the preview's header with the real program: an SVG names its own size
# as a PNG names its pixels, from its width and height or else its viewBox, also one that
# holds text, read as a screen reader reads the badge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-svg-size
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

menu_folder="$work/menu"
mkdir -p "$menu_folder"
/usr/bin/python3 - "$menu_folder/a-foto.png" <<'PY'
import struct, sys, zlib
width, height = 64, 48
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
rows = b"".join(b"\0" + bytes((200, 40, 40)) * width for _ in range(height))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
cat >"$menu_folder/b-plan.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<!-- drawn by hand -->
<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="800" viewBox="0 0 12 8">
  <rect width="12" height="8" fill="#3070c0"/>
</svg>
SVG
cat >"$menu_folder/c-schild.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 150">
  <rect width="300" height="150" fill="#e0e0e0"/>
  <text x="20" y="90" font-size="40">Schild</text>
</svg>
SVG
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$menu_folder" >"$config"

start_with_menu
press() { xdotool key --delay 60 "$@"; }
badge_reads() { read_out | grep -qxF "$(printf 'label\t%s\t' "$1")"; }
badges() { read_out | grep -F ' × ' | tr '\n' '|'; }

press Down space
wait_until previewing a-foto.png || fail "no preview of the PNG"
wait_until badge_reads '64 × 48' || fail "the PNG's size is not shown: $(badges)"
press Down
wait_until previewing b-plan.svg || fail "the preview did not follow to the SVG"
wait_until badge_reads '1200 × 800' || fail "the SVG's own size is not shown: $(badges)"
press Down
wait_until previewing c-schild.svg || fail "the preview did not follow to the SVG with text"
wait_until badge_reads '300 × 150' || fail "the size of the SVG with text is not shown: $(badges)"
# Back to the first SVG, from the preview's pictures kept: the size comes with it.
press Up
wait_until previewing b-plan.svg || fail "the preview did not follow back to the SVG"
wait_until badge_reads '1200 × 800' || fail "back on the SVG, its size is not shown: $(badges)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
