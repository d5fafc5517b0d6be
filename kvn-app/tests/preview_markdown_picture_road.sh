#!/usr/bin/env bash
# A Markdown file shows its pictures as their alt text only: markup that becomes a picture once
# a tag or an alt text between its halves is taken out loads no file, so a note cannot make the
# preview read any file of the machine.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-markdown-picture
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
/usr/bin/python3 - "$work/rot.png" <<'PY'
import struct, sys, zlib
w, h = 40, 20
raw = b"".join(b"\x00" + b"\xff\x00\x00" * w for _ in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
printf 'Eins !<i>[rot](file://%s/rot.png) zwei\n\nDrei ![b!](x)[rot](file://%s/rot.png) vier\n\nFünf !![[rot](x)](file://%s/rot.png) sechs\n' \
  "$work" "$work" "$work" >"$m/notiz.md"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

lines() {
  read_out | awk -F'\t' '$1 == "frame" { inside = ($2 == "Vorschau: notiz.md"); next }
    inside && $1 == "label" && /Eins|Drei|Fünf/ { print $2 }' | tr '\n' '|'
}
# A shown picture reads as the object character U+FFFC.
no_picture() { local l; l=$(lines); [ -n "$l" ] && ! grep -q $'\xef\xbf\xbc' <<<"$l"; }

start_with_menu
xdotool key --window "$win" --delay 80 Down space
wait_until previewing notiz.md || { fail "Space opened no preview of notiz.md"; report; }
wait_until prints lines || fail "the preview shows no line of notiz.md: $(read_out)"
holds_for 2 no_picture || fail "the Markdown preview shows a picture from a file: $(lines)"
alt='Eins !rot zwei|Drei b!rot vier|Fünf !rot sechs|'
[ "$(lines)" = "$alt" ] || fail "the Markdown preview reads $(lines), not the alt texts: $alt"
report
