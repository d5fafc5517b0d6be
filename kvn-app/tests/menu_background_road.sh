#!/usr/bin/env bash
# The menu's background picture with the real program under a window manager: named in
# config.toml at the start (relative to the configuration folder), it covers each level inside
# its border, centred, and shows through the fill colour at 30 % in the Cards and the Glass
# style; another picture named while the program runs (read by the configuration watcher)
# shows at the next opening, and a removed one leaves the plain fill colour.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display menu-background
window_manager --config-file /dev/null
own_session_bus

# Pictures four times longer than wide, in three equal bands along their long side: red ends
# around a centre band. A level is about as wide as high, so a covering picture shows the
# middle quarter of its long side, inside the centre band; stretched, fitted or put in a
# corner it would show an end.
banded() {
  /usr/bin/python3 - "$@" <<'PY'
import struct, sys, zlib
path, width, height, middle = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), bytes.fromhex(sys.argv[4])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
def colour(x, y):
    along, length = (x, width) if width >= height else (y, height)
    return middle if length // 3 <= along < 2 * length // 3 else b"\xff\x00\x00"
rows = b"".join(b"\0" + b"".join(colour(x, y) for x in range(width)) for y in range(height))
with open(path, "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
}
banded "$XDG_CONFIG_HOME/korvelin/quer.png" 400 100 00ff00
mkdir -p "$work/bilder"
banded "$work/bilder/hoch.png" 100 400 0000ff

menu_folder="$work/menu"
mkdir -p "$menu_folder"
for name in Anton Berta Cäsar; do printf 'x\n' >"$menu_folder/$name.txt"; done
cat >"$config" <<TOML
root = "$menu_folder"
close_on_focus_lost = false
close_delay_ms = 600000
menu_style = "cards"
background_image = "quer.png"
TOML

# A changed key of config.toml, or with "-" none, and the wait until the program took it.
changes=0
edit() {
  /usr/bin/python3 - "$config" "$1" "$2" <<'PY'
import re, sys
path, key, value = sys.argv[1:4]
text = re.sub(rf"(?m)^{re.escape(key)} = .*\n", "", open(path, encoding="utf-8").read())
if value != "-":
    text += f"{key} = {value}\n"
open(path + ".new", "w", encoding="utf-8").write(text)
PY
  mv "$config.new" "$config"
  changes=$((changes + 1))
  wait_for_count '^config\.toml geändert' "$changes"
}

pixels() { /usr/bin/python3 "$tests/png_pixels.py" "$work/$1.png" "${@:2}" | tail -n +2; }
height_of() { /usr/bin/python3 "$tests/png_pixels.py" "$work/$1.png" | head -n1 | cut -dx -f2; }
# The fill colour of a picture of the menu: the most frequent colour in its lower half, below
# the heading, where the rows leave most of the level free.
fill() { pixels "$1" "common:$(($(height_of "$1") / 2))"; }
# The channel (0 red, 1 green, 2 blue) that a colour has most of, ahead by 20 steps or more.
leads() {
  /usr/bin/python3 -c 'import sys
c, k = bytes.fromhex(sys.argv[1]), int(sys.argv[2])
sys.exit(0 if all(c[k] >= c[i] + 20 for i in range(3) if i != k) else 1)' "$1" "$2"
}

# Opens the menu and takes its picture as $work/NAME.png once `ready NAME` holds (the picture
# is decoded on a thread of its own and comes a moment after the menu); closes it again.
shot() {
  local name="$1" ready="$2"
  second_start
  wait_menu shown "for $name" || return 1
  taken() { /usr/bin/python3 "$tests/x11_grab.py" "$work/$name.png" "$win" 2>/dev/null && "$ready" "$name"; }
  wait_until taken || fail "$name: the menu's picture is not as expected (fill $(fill "$name"))"
  [ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/$name.png" "$KVN_PICTURE_DIR/menu_background_$name.png"
  # The hot key closes the shown menu.
  xdotool key ctrl+super+m
  wait_menu hidden "after $name"
}
greenish() { leads "$(fill "$1")" 1; }
bluish() { leads "$(fill "$1")" 2; }
# No colour of a picture but those its fill can be mistaken for: any other is the picture's.
plain() { ! greenish "$1" && ! bluish "$1"; }

start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '

shot cards_wide greenish
edit background_image "\"$work/bilder/hoch.png\""
shot cards_tall bluish
edit menu_style '"glass"'
shot glass_tall bluish
edit background_image -
shot glass_plain plain
edit menu_style '"cards"'
shot cards_plain plain

# The picture shows through the fill colour at 30 %: its centre band only, never its ends.
check_veil() {
  local name="$1" band="$2" base="$3" expected
  expected=$(veiled_colour "$band" "$(fill "$base")")
  colours_close "$(fill "$name")" "$expected" || fail "$name: the level's fill is $(fill "$name"), not $expected"
  [ "$(pixels "$name" "near:$(veiled_colour ff0000 "$(fill "$base")")")" -eq 0 ] || fail "$name: an end of the picture shows"
}
check_veil cards_wide 00ff00 cards_plain
check_veil cards_tall 0000ff cards_plain
check_veil glass_tall 0000ff glass_plain
# Inside the border: the border's pixels stay, the first pixels inside it show the picture.
middle=$(($(height_of cards_plain) / 2))
[ "$(pixels cards_wide "0,$middle")" = "$(pixels cards_plain "0,$middle")" ] ||
  fail "the border's colour changed under the picture: $(pixels cards_wide "0,$middle") for $(pixels cards_plain "0,$middle")"
colours_close "$(pixels cards_wide "1,$middle")" "$(veiled_colour 00ff00 "$(fill cards_plain)")" ||
  fail "the picture does not reach the border: $(pixels cards_wide "1,$middle")"

grep -q 'Hintergrundbild nicht geladen' "$log" && fail "a picture was not loaded: $(grep 'Hintergrundbild' "$log")"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
