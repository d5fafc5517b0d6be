#!/usr/bin/env bash
# A picture's thumbnail made after its row was first shown, as a file manager makes one a moment
# after the picture was saved or edited: with thumbnails on, the next showing of the menu draws
# the thumbnail in place of the file type's icon, without a restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display late-thumbnail
own_session_bus
window_manager

# The icon theme of the test: the file type's icon of PNG pictures is red.
types="$XDG_DATA_HOME/icons/hicolor/16x16/mimetypes"
mkdir -p "$types" "$HOME/Haupt"
printf '[Icon Theme]\nName=Hicolor\nDirectories=16x16/mimetypes\n[16x16/mimetypes]\nSize=16\nType=Fixed\n' \
  >"$XDG_DATA_HOME/icons/hicolor/index.theme"
square_png "$types/image-png.png" ff0000
square_png "$HOME/Haupt/Bild.png" ffff00
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
show_thumbnails = true
close_on_focus_lost = false
close_delay_ms = 600000
TOML

# The freedesktop thumbnail of FILE, a 128 × 128 picture of one colour RRGGBB that records the
# file's address and its modification time before its pixels.
thumbnail() {
  python3 - "$1" "$2" "$XDG_CACHE_HOME/thumbnails/normal" <<'PY'
import hashlib, os, struct, sys, urllib.parse, zlib
path, colour, folder = sys.argv[1], bytes.fromhex(sys.argv[2]), sys.argv[3]
uri = "file://" + urllib.parse.quote(path, safe="/!$&'()*+,-.:=@_~")
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
rows = b"".join(b"\0" + (colour + b"\xff") * 128 for _ in range(128))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 128, 128, 8, 6, 0, 0, 0))
png += chunk(b"tEXt", b"Thumb::URI\0" + uri.encode())
png += chunk(b"tEXt", b"Thumb::MTime\0" + str(int(os.stat(path).st_mtime)).encode())
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, hashlib.md5(uri.encode()).hexdigest() + ".png"), "wb") as f:
    f.write(png)
PY
}
# Pixels of the shown menu within a few steps of the colour.
shows() { [ "$(menu_pixels_near "$1")" -gt 100 ]; }
show_menu() {
  second_start
  wait_menu shown "$1" || report
  focus_menu
}
reopened_with() {
  xdotool key Escape
  wait_menu hidden || return 1
  show_menu again
  local deadline=$((SECONDS + 5))
  while [ "$SECONDS" -lt "$deadline" ]; do shows "$1" && return 0; sleep 0.2; done
  return 1
}

start_program
wait_for_log "$all_stages"
show_menu first
wait_until shows ff0000 || { fail "Bild.png is not drawn with the file type's icon before its thumbnail exists"; report; }

thumbnail "$HOME/Haupt/Bild.png" 00ff00
wait_seconds=120 wait_until reopened_with 00ff00 ||
  fail "the menu still shows Bild.png with the file type's icon after its thumbnail was made"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
