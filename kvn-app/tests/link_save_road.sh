#!/usr/bin/env bash
# Web links saved from a live menu, end to end: an address another program put on the
# clipboard is pasted with Ctrl+V, the link dialog opens with the title of the page (served on
# 127.0.0.1), Return saves a ".url" file that Python's configparser reads back; the same link
# in another menu folder is noted; Keep both, Replace and Cancel do what they say.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop xclip
. "$tests/tray_support.sh"
window_manager

desktop="$HOME/Schreibtisch"
arbeit="$HOME/Arbeit"
mkdir -p "$desktop" "$arbeit"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"

# The web server: pages with a title and a site icon; its port on the first line of its output.
www="$work/www"
mkdir -p "$www"
python3 - "$www/fav.png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
raw = b"".join(b"\x00" + b"\xff\x40\x00\xff" * 16 for _ in range(16))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
printf '<html><head><title>Artikel über Links</title><link rel="icon" href="/fav.png"></head><body></body></html>' \
  >"$www/artikel"
printf '<html><head><title>Handbuch</title></head><body></body></html>' >"$www/handbuch"
python3 -u -c '
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1])
server.serve_forever()' "$www" >"$work/site.out" 2>/dev/null &
started_pids+=("$!")
wait_until test -s "$work/site.out" || fail "the web server did not start"
port=$(head -n1 "$work/site.out")
site="http://links.example:$port"
export KORVELIN_SITE_HOSTS="links.example=127.0.0.1"

printf '[InternetShortcut]\r\nURL=%s/handbuch\r\n' "$site" >"$arbeit/Doku.url"
printf 'language = "de"\n[[extra_paths]]\npath = "%s"\n' "$arbeit" >"$config"

press() { xdotool key --delay 60 "$@"; }
dialog_window() { xdotool search --onlyvisible --name '^Link speichern$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_hidden() { [ -z "$(dialog_window)" ]; }
clip=""
offer_text() {
  if [ -n "$clip" ]; then
    kill "$clip" 2>/dev/null
    wait "$clip" 2>/dev/null
  fi
  printf '%s' "$1" | xclip -quiet -selection clipboard -t UTF8_STRING -i >/dev/null 2>&1 &
  clip=$!
  started_pids+=("$clip")
  wait_until clipboard_offers "$1" || fail "xclip does not offer $1"
}
clipboard_offers() { [ "$(xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null)" = "$1" ]; }
# The URL a ".url" file holds, as Python's INI reader sees it.
url_of() {
  python3 -c 'import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1], encoding="utf-8")
print(c["InternetShortcut"]["URL"])' "$1"
}
# Pixels of the notes' orange in a grab of the dialog.
orange_pixels() {
  python3 "$tests/x11_grab.py" "$work/dialog.png" "$(dialog_window)" 2>/dev/null || { echo 0; return; }
  python3 - "$work/dialog.png" "$tests" <<'PY'
import sys
source = open(sys.argv[2] + "/row_bands.py").read().split("def main():")[0]
exec(source)
width, height, lines = read_rgb(sys.argv[1])
count = 0
for line in lines:
    for x in range(width):
        r, g, b = line[3 * x], line[3 * x + 1], line[3 * x + 2]
        count += abs(r - 0xff) < 24 and abs(g - 0x9f) < 24 and abs(b - 0x0a) < 24
print(count)
PY
}
note_shown() { [ "$(orange_pixels)" -gt 20 ]; }
icon_cached() { ls "$XDG_CACHE_HOME"/Korvelin/Linksymbole/* >/dev/null 2>&1; }
links_in_desktop() { ls "$desktop" | grep -c '\.url$'; }
# Pastes the address into the open menu and waits for the dialog.
paste_address() {
  offer_text "$1"
  xdotool windowactivate --sync "$win" 2>/dev/null
  press ctrl+v
  wait_until dialog_shown || fail "Ctrl+V of $1 opened no link dialog"
}

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
tray activate "$(tray_item 1)"
wait_menu shown || report

# A plain word is typed into the search, no dialog.
offer_text "Wort"
press ctrl+v
sleep 0.5  # nothing to wait for: the absence of the dialog is checked
dialog_hidden || fail "Ctrl+V of a plain word opened the link dialog"
press Escape

# The address with a tracking parameter: the dialog shows the page's title (it is known once
# the site's icon, asked for after the title, is in the cache); the picture is kept.
paste_address "$site/artikel?utm_source=mail"
wait_until icon_cached || fail "the site's icon was not fetched"
python3 "$tests/x11_grab.py" "$work/link_dialog.png" "$(dialog_window)" || fail "no picture of the dialog"
note_shown && fail "a note is shown for a new link"
press Return
saved="$desktop/Artikel über Links.url"
wait_until test -f "$saved" || fail "Return saved no link named after the title: $(ls "$desktop" | tr '\n' ' ')"
[ "$(url_of "$saved")" = "$site/artikel" ] || fail "the saved link holds $(url_of "$saved")"
wait_until dialog_hidden || fail "the dialog stayed open after saving"

# The same link in another menu folder: Cancel is the primary button, so Return writes nothing.
paste_address "$site/handbuch"
# The lookups are done once the site's icon was looked for (the page offers none).
wait_for_count "Kein Seitensymbol gefunden für $site/handbuch" 1
press Return
wait_until dialog_hidden || fail "Return did not close the dialog"
[ "$(links_in_desktop)" = 1 ] || fail "Return with a twin elsewhere wrote a link: $(ls "$desktop" | tr '\n' ' ')"

# Escape closes without writing.
paste_address "$site/handbuch"
wait_for_count "Kein Seitensymbol gefunden für $site/handbuch" 2
press Escape
wait_until dialog_hidden || fail "Escape did not close the dialog"
[ "$(links_in_desktop)" = 1 ] || fail "Escape wrote a link: $(ls "$desktop" | tr '\n' ' ')"

# The same link here again, Replace (Tab to it) under a new name: the old link gives way.
paste_address "$site/artikel"
wait_until note_shown || fail "no note for the link already here"
press ctrl+a
xdotool type --delay 60 "Neu"
press Tab Tab Tab Tab Return
wait_until test -f "$desktop/Neu.url" || fail "Replace saved no Neu.url: $(ls "$desktop" | tr '\n' ' ')"
[ "$(url_of "$desktop/Neu.url")" = "$site/artikel" ] || fail "Neu.url holds $(url_of "$desktop/Neu.url")"
wait_until test ! -e "$saved" || fail "Replace left the old link"

# Once more: Keep both (the rightmost button) saves a second link beside it.
paste_address "$site/artikel"
wait_until note_shown || fail "no note for the link already here"
geometry=$(xwininfo -id "$(dialog_window)")
width=$(awk '/Width:/{print $NF}' <<<"$geometry")
height=$(awk '/Height:/{print $NF}' <<<"$geometry")
xdotool mousemove --window "$(dialog_window)" $((width - 30)) $((height - 26)) click 1
wait_until test -f "$saved" || fail "Keep both saved no second link: $(ls "$desktop" | tr '\n' ' ')"
[ "$(links_in_desktop)" = 2 ] || fail "Keep both left $(ls "$desktop" | tr '\n' ' ')"

kill "$clip" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
