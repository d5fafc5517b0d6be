#!/usr/bin/env bash
# The rows of the menu with the real program under a window manager: a long folder's last rows
# get their theme icons once the user scrolls there; a level without its folder's title keeps
# exactly the room of its header, so six rows show whole; the names grow with the menu's size;
# and the markup reports no binding loop.
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo
own_display rows
window_manager --config-file /dev/null

# Waits (60 s at most) until the condition command succeeds.
grab() { python3 "$here/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null; }
size() { xwininfo -id "$win" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'; }

# Starts the program with the configuration given, then opens its menu and gives it the keys.
open_menu() {
  printf '%b' "$1" >"$config"
  rm -f "$log"
  start_program
  wait_for_log "$all_stages"
  wait_for_log '^\[vorwärmen\] '
  second_start
  wait_menu shown || return 1
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
}
end_program() {
  kill -TERM "$pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "exit status $status"
  cat "$log" >>"$work/all.log"
}

# --- Icons past the first screens: 300 launchers, each with its own icon of a private theme
# (red; the last one blue, so that its row is told from the first screen's).
menu_folder="$work/launchers"
python3 - "$XDG_DATA_HOME/icons/hicolor" "$menu_folder" <<'PY'
import os, struct, sys, zlib
theme, menu = sys.argv[1], sys.argv[2]
def png(path, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = (b"\0" + bytes(rgb + (255,)) * 16) * 16
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
os.makedirs(os.path.join(theme, "16x16", "apps"))
open(os.path.join(theme, "index.theme"), "w").write(
    "[Icon Theme]\nName=hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n")
os.makedirs(menu)
for i in range(1, 301):
    png(os.path.join(theme, "16x16", "apps", f"kvn-row-{i:03}.png"), (0, 0, 255) if i == 300 else (255, 0, 0))
    open(os.path.join(menu, f"eintrag-{i:03}.desktop"), "w").write(
        f"[Desktop Entry]\nType=Application\nName=Eintrag {i:03}\nExec=true\nIcon=kvn-row-{i:03}\n")
PY
# The rows of the picture with a red icon, and whether a blue one shows.
icons_shown() {
  python3 - "$work/menu.png" "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IHDR": width, height = struct.unpack(">II", data[pos + 8:pos + 16])
    if kind == b"IDAT": idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw, stride = zlib.decompress(idat), width * 3 + 1  # x11_grab writes every line unfiltered
def found(line, colour):
    return any(abs(line[3 * x] - colour[0]) + abs(line[3 * x + 1] - colour[1]) + abs(line[3 * x + 2] - colour[2]) < 60
               for x in range(min(width, 60)))
red, blue, before = 0, False, False
for y in range(height):
    line = raw[y * stride + 1:(y + 1) * stride]
    here = found(line, (255, 0, 0))
    red += here and not before
    before = here
    blue = blue or found(line, (0, 0, 255))
sys.exit(0 if red >= int(sys.argv[2]) and blue == (sys.argv[3] == "blue") else 1)
PY
}
open_menu "root = \"$menu_folder\"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n"
wait_until eval 'grab && icons_shown 10 none' || fail "the first screen's rows show no icons"
# The last row, then its screen: rows 280 to 300 lie far past the first loads.
xdotool key --window "$win" End
wait_until eval 'grab && icons_shown 10 blue' || fail "after scrolling to the end its rows keep the placeholder"
end_program

# --- Without the folder's title: the header stands for its buttons, or is gone when no button
# is left; the level keeps room for what it shows, so the six rows show whole, at both sizes.
six="$work/six"
mkdir -p "$six"
for name in Anton Berta Cäsar Dora Emil Friedrich; do : >"$six/$name.txt"; done
quiet='close_delay_ms = 600000\nclose_on_focus_lost = false\nshow_directory_title = false\n'
no_buttons='tray_menu_hidden = ["pin", "open_folder", "settings", "reset_position", "feedback", "restart", "quit"]\n'
# The text rows between the header's icons and the scroll bar, and the first one's ink height.
text_rows() {
  read -r width height < <(size)
  python3 "$here/row_bands.py" "$work/menu.png" 40 $((width - 40)) 0 "$height" >"$work/bands"
  python3 - "$work/menu.png" "$(sed -n 2p "$work/bands")" 40 $((width - 40)) <<'PY' >"$work/ink"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IHDR": width, height = struct.unpack(">II", data[pos + 8:pos + 16])
    if kind == b"IDAT": idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw, stride = zlib.decompress(idat), width * 3 + 1
middle, x0, x1 = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def inked(y):
    line = raw[y * stride + 1:(y + 1) * stride]
    return any(sum(line[3 * x:3 * x + 3]) < 330 for x in range(x0, x1))
top = bottom = middle
while top > 0 and inked(top - 1): top -= 1
while bottom < height - 1 and inked(bottom + 1): bottom += 1
print(bottom - top + 1)
PY
}
for case in "plain|$quiet$no_buttons" "buttons|$quiet" "larger|$quiet${no_buttons}size_percent = 150\n"; do
  name=${case%%|*}
  open_menu "root = \"$six\"\n${case#*|}" || { end_program; continue; }
  sleep 0.5
  grab && text_rows || fail "$name: no picture"
  [ "$(head -n1 "$work/bands")" = 6 ] ||
    fail "$name: $(head -n1 "$work/bands") rows of text, not the six whole, in a window of $(size)"
  eval "ink_$name=$(cat "$work/ink")"
  end_program
done
# Names follow the menu's size: at 150 % their letters are about half as tall again.
[ "$((ink_larger * 10))" -ge "$((ink_plain * 13))" ] ||
  fail "names of ${ink_plain} px ink at 100 % and ${ink_larger} px at 150 %"

grep -h 'Binding loop' "$work/all.log" "$work"/stderr.* && fail "the markup reports a binding loop"
cp "$work/all.log" "$log"
report
