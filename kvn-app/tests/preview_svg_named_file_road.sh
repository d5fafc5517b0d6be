#!/usr/bin/env bash
# Pictures whose content is an SVG with an image element that names a pipe nobody writes to,
# one under a PNG's name (the picture reader goes by the content) and one under an SVG's: the
# preview's worker waited for the pipe for good. Neither is drawn now, no thread waits for the
# pipe, the log says why, each shows the file's icon in its place, and the preview goes on to
# the next picture.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-svg-named-file
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

menu_folder="$work/menu"
mkdir -p "$menu_folder" "$work/bilder"
mkfifo "$work/bilder/rohr"
svg="<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"48\" height=\"48\"><image xlink:href=\"$work/bilder/rohr\" width=\"48\" height=\"48\"/></svg>"
printf '%s' "$svg" >"$menu_folder/a-rohr.png"
printf '%s' "$svg" >"$menu_folder/b-rohr.svg"
/usr/bin/python3 - "$menu_folder/c-foto.png" <<'PY'
import struct, sys, zlib
width, height = 64, 48
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
rows = b"".join(b"\0" + bytes((200, 40, 40)) * width for _ in range(height))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$menu_folder" >"$config"

start_with_menu
press() { xdotool key --delay 60 "$@"; }
badge_reads() { read_out | grep -qxF "$(printf 'label\t%s\t' "$1")"; }
badges() { read_out | grep -F ' × ' | tr '\n' '|'; }
# Whether the middle of the preview window, where its picture stands, shows more than one colour.
drawn_in_middle() {
  local preview
  preview=$(xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1)
  [ -n "$preview" ] && /usr/bin/python3 "$tests/x11_grab.py" "$work/preview.png" "$preview" 2>/dev/null || return 1
  [ "$(/usr/bin/python3 "$tests/png_region.py" "$work/preview.png" 120 150 240 200 | sort -u | wc -l)" -gt 1 ]
}

press Down space
wait_until previewing a-rohr.png || fail "no preview of the SVG named as a PNG"
wait_until drawn_in_middle a-rohr.png || fail "the preview of the SVG named as a PNG shows nothing in its picture's place"
press Down
wait_until previewing b-rohr.svg || fail "the preview did not follow to the SVG"
wait_until drawn_in_middle b-rohr.svg || fail "the preview of the SVG shows nothing in its picture's place, not even its icon"
press Down
wait_until previewing c-foto.png || fail "the preview did not follow to the PNG"
wait_until badge_reads '64 × 48' || fail "the preview is held: the PNG after the SVGs is not shown: $(badges)"
waiting_for_pipe() { grep -lx wait_for_partner /proc/"$pid"/task/*/wchan 2>/dev/null | sed 's|/wchan$||'; }
held="$(waiting_for_pipe)"
[ -z "$held" ] || fail "a thread of the program waits for the pipe: $(cat "$held"/comm 2>/dev/null | tr '\n' ' ')"
wait_for_log "^Vorschau: SVG mit Bild aus einer anderen Datei: .*/a-rohr\.png$"
wait_for_log "^Vorschau: SVG mit Bild aus einer anderen Datei: .*/b-rohr\.svg$"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
