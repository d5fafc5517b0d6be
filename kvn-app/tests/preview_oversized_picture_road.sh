#!/usr/bin/env bash
# Pictures too large for the preview to show, with the real program: one past the decoder's
# memory limit and one the size guard refuses. Each shows its icon and still tells its size in
# pixels, as a screen reader reads it; a picture that can be shown is not held back by them.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-oversized-picture
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# Grey PNGs of WIDTH × HEIGHT pixels, written a row at a time.
grey_png() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys, zlib
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
packer = zlib.compressobj(9)
row = b"\x00" + b"\x80" * (width * 3)
data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
with open(path, "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", data) + chunk(b"IEND", b""))
PY
}
menu_folder="$work/menu"
mkdir -p "$menu_folder"
grey_png "$menu_folder/a-gross.png" 12000 12000
grey_png "$menu_folder/b-riesig.png" 20000 20000
grey_png "$menu_folder/c-klein.png" 300 200
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$menu_folder" >"$config"

start_with_menu
reads() { read_out | grep -qF -- "$1"; }
sizes() { read_out | grep -F ' × ' | tr '\n' '|'; }
press() { xdotool key --delay 80 "$@"; }

press Down space
wait_until previewing a-gross.png || { fail "no preview of a-gross.png"; report; }
wait_until reads '12000 × 12000' || fail "the picture past the decoder's limit tells no size: $(sizes)"
press Down
wait_until previewing b-riesig.png || fail "the preview did not follow to b-riesig.png"
wait_until reads '20000 × 20000' || fail "the picture the guard refuses tells no size: $(sizes)"
press Down
wait_until previewing c-klein.png || fail "the preview did not follow to c-klein.png"
wait_until reads '300 × 200' || fail "the picture that can be shown tells: $(sizes)"
reads '20000 × 20000' && fail "the refused picture's size stays on the next one"
# Back to the first, asked again.
press Up Up
wait_until previewing a-gross.png || fail "the preview did not follow back to a-gross.png"
wait_until reads '12000 × 12000' || fail "asked again, the picture past the decoder's limit tells: $(sizes)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
