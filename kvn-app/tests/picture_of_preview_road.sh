#!/usr/bin/env bash
# A scripted picture run that opens the preview with Space takes the preview's picture, at the
# end and at a shot after it opened, and the menu's again once the preview is closed: the
# picture shows the window the run brought up, not the menu beneath it.
set -u
exe="$(realpath "$1")"
here="$(dirname "$0")"
. "$here/run_support.sh"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Menü" >"$config"
# A picture of one colour, shown large by its preview and nowhere in the menu's own look.
python3 - "$HOME/Menü/bunt.png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
raw = b"".join(b"\x00" + b"\xff\x00\xff" * 200 for _ in range(150))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 200, 150, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
out="$work/out"
mkdir -p "$out"

picture_run() {
  local name="$1"
  shift
  "$exe" "$@" 2>"$work/stderr.$name" &
  pid=$!
  started_pids+=("$pid")
  wait_for_end
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
  grep -qx "Bild gespeichert: $out/$name.png" "$work/stderr.$name" || fail "$name: no saved picture"
}
# Pixels of the picture's colour as the preview draws it, a touch lighter or not.
magenta() {
  PYTHONPATH="$here" python3 -c 'import sys; from png_pixels import read_png
w, h, rows, n = read_png(sys.argv[1])
print(sum(1 for row in rows for i in range(0, len(row), n) if row[i] > 200 and row[i + 2] > 200 and row[i + 1] < 140))' "$1"
}
size() { python3 "$here/png_pixels.py" "$1" | head -n1; }

picture_run menu --keys "Down" --key-gap 50 --snapshot "$out/menu.png"
picture_run preview --keys "Down Space" --key-gap 50 --shots 4000 --snapshot "$out/preview.png"
grep -q '^\[timing\] Vorschau bis Bild\|würde Vorschau zeigen' "$work/stderr.preview" ||
  fail "the run did not open the preview: $(cat "$work/stderr.preview")"
[ "$(magenta "$out/menu.png")" -lt 500 ] || fail "the menu alone shows much of the picture: $(magenta "$out/menu.png")"
for file in "$out/preview-4000.png" "$out/preview.png"; do
  shown=$(magenta "$file")
  [ "${shown:-0}" -ge 3000 ] ||
    fail "$(basename "$file") shows no preview of the picture ($shown magenta pixels, $(size "$file"); the menu is $(size "$out/menu.png"))"
done

# Closed again with Space: the menu is what the run shows at its end.
picture_run closed --keys "Down Space Space" --key-gap 300 --snapshot "$out/closed.png"
[ "$(size "$out/closed.png")" = "$(size "$out/menu.png")" ] ||
  fail "after the preview closed the picture is $(size "$out/closed.png"), the menu $(size "$out/menu.png")"

report
