# Shared by the tests that save web links from the live menu: a web server on 127.0.0.1 that
# the program reaches under a name of its own, text another program offers on the clipboard,
# the link dialog's window and what a saved ".url" file holds. Sourced after run_support.sh.

# The web server: a page with a title and a site icon (/artikel), one with a title and no icon
# (/handbuch); its address in $site. A file named *.cp1251 is sent as HTML in Windows-1251.
start_link_site() {
  local www="$work/www"
  mkdir -p "$www"
  square_png "$www/fav.png" ff4000
  printf '<html><head><title>Artikel über Links</title><link rel="icon" href="/fav.png"></head><body></body></html>' \
    >"$www/artikel"
  printf '<html><head><title>Handbuch</title></head><body></body></html>' >"$www/handbuch"
  python3 -u -c '
import functools, http.server, sys
http.server.SimpleHTTPRequestHandler.extensions_map[".cp1251"] = "text/html; charset=windows-1251"
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1])
server.serve_forever()' "$www" >"$work/site.out" 2>/dev/null &
  started_pids+=("$!")
  wait_until test -s "$work/site.out" || fail "the web server did not start"
  site="http://links.example:$(head -n1 "$work/site.out")"
  export KORVELIN_SITE_HOSTS="links.example=127.0.0.1"
}

# The web server of start_link_site answers under each further host name given too.
site_also_named() {
  local host
  for host in "$@"; do KORVELIN_SITE_HOSTS="$KORVELIN_SITE_HOSTS,$host=127.0.0.1"; done
  export KORVELIN_SITE_HOSTS
}

# The program on the menu folder given, with the link hot key, open to screen readers; back once
# the key is taken.
start_with_link_hotkey() {
  printf 'root = "%s"\nlanguage = "de"\nauto_update = false\nlink_hotkey = "control+alt+KeyL"\n' "$1" >"$config"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
  wait_for_log "$all_stages"
  wait_for_log '^Hotkey:        control\+alt\+KeyL$'
}

press() { xdotool key --delay 60 "$@"; }
dialog_window() { xdotool search --onlyvisible --name '^Link speichern$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_hidden() { [ -z "$(dialog_window)" ]; }

# Another program offers the text on the clipboard (until the next offer), as UTF8_STRING or
# as the one type given.
clip=""
offer_text() {
  if [ -n "$clip" ]; then
    kill "$clip" 2>/dev/null
    wait "$clip" 2>/dev/null
  fi
  printf '%s' "$1" | xclip -quiet -selection clipboard -t "${2:-UTF8_STRING}" -i >/dev/null 2>&1 &
  clip=$!
  started_pids+=("$clip")
  wait_until clipboard_offers "$1" "${2:-UTF8_STRING}" || fail "xclip does not offer $1"
}
clipboard_offers() { [ "$(clipboard_out "${2:-UTF8_STRING}" 2>/dev/null)" = "$1" ]; }

# The URL a ".url" file holds, as Python's INI reader sees it.
url_of() {
  python3 -c 'import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1], encoding="utf-8")
print(c["InternetShortcut"]["URL"])' "$1"
}
icon_cached() { ls "$XDG_CACHE_HOME"/Korvelin/Linksymbole/* >/dev/null 2>&1; }

# How many pixels of a grab of the dialog are near the colour RRGGBB (0 without a dialog).
dialog_colour_pixels() {
  python3 "$tests/x11_grab.py" "$work/dialog.png" "$(dialog_window)" 2>/dev/null || { echo 0; return; }
  python3 - "$work/dialog.png" "$tests" "$1" <<'PY'
import sys
source = open(sys.argv[2] + "/row_bands.py").read().split("def main():")[0]
exec(source)
want = [int(sys.argv[3][i:i + 2], 16) for i in (0, 2, 4)]
width, height, lines = read_rgb(sys.argv[1])
count = 0
for line in lines:
    for x in range(width):
        count += all(abs(line[3 * x + i] - want[i]) < 24 for i in range(3))
print(count)
PY
}

# What a screen reader reads of the program now, one "role<TAB>name<TAB>text" line per element
# (after own_accessibility_bus, with the program started under QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
# Whether it reads an element of that role, name and text.
reads() { read_out | grep -qxF "$(printf '%s\t%s\t%s' "$1" "$2" "$3")"; }
# The link dialog's name field as a screen reader reads it, and whether it holds the text $1.
name_field() { read_out | awk -F'\t' '$1 == "text" && $2 == "Name" {print $3; exit}'; }
name_is() { [ "$(name_field)" = "$1" ]; }

# The HTTPS site under the build's name in $site, served from $work/site/www: curl keeps
# checking the certificate, which the site's own test CA made for that name, and is led to the
# site's port on 127.0.0.1. Sets $authority; puts a curl that does so first on the PATH.
serve_build_site() {
  local host site_port port real_curl
  authority="${site#https://}"
  authority="${authority%%/*}"
  host="${authority%%:*}"
  site_port=443
  [ "$host" != "$authority" ] && site_port="${authority##*:}"
  /usr/bin/python3 "$tests/../../kvn-core/tests/support/https_site.py" "$work/site" "$host" >"$work/site.out" 2>/dev/null &
  started_pids+=("$!")
  wait_until test -s "$work/site.out" || { fail "the local HTTPS site did not start"; report; }
  port=$(cut -d' ' -f1 "$work/site.out")
  export CURL_CA_BUNDLE="$work/site/ca.pem"
  real_curl=$(command -v curl)
  mkdir -p "$work/site-tools"
  # The program's first argument stays first: with it curl reads no configuration file.
  cat >"$work/site-tools/curl" <<SH
#!/bin/sh
first="\$1"
shift
exec "$real_curl" "\$first" --connect-to "$host:$site_port:127.0.0.1:$port" "\$@"
SH
  chmod 755 "$work/site-tools/curl"
  export PATH="$work/site-tools:$PATH"
}
# The curl of serve_build_site with its time and stall limits stretched to 600 s: while a test
# looks at a held transfer, only the program may end it.
stretch_curl_limits() {
  mv "$work/site-tools/curl" "$work/site-tools/curl.site"
  cat >"$work/site-tools/curl" <<SH
#!/bin/sh
for arg; do
  shift
  case "\${prev:-}" in --max-time | --speed-time) arg=600 ;; esac
  set -- "\$@" "\$arg"
  prev=\$arg
done
exec "$work/site-tools/curl.site" "\$@"
SH
  chmod 755 "$work/site-tools/curl"
}

# Tells the running program $pid to quit, as the tray's "Beenden" does, and checks that its end
# ended the transfers whose curl pids are given and logged one: `quit_ends_transfer WHAT PID…`,
# WHAT naming the transfer in the failures ("update download": "the ended download").
quit_ends_transfer() {
  local what="$1"
  shift
  second_start --task quit
  wait_for_end
  [ "$status" -eq 0 ] || fail "the program ended with $status"
  wait_until processes_gone "$@" ||
    fail "the $what still runs after the program's end: $(ps -o pid,args -p "$(IFS=,; echo "$*")")"
  grep -qx 'Beenden bricht 1 laufende Übertragung ab' "$log" || fail "the ended ${what##* } is not logged"
}

# The desktop folder with the link Handbuch.url as the dialog saves it with a chosen icon: a
# blue PNG in ICO form in $icons under its name, named in its IconFile line ($1 its address),
# and the same icon kept as $work/blau.ico to compare with.
desktop_link_with_own_icon() {
  desktop="$HOME/Schreibtisch"
  icons="$desktop/.symbole"
  mkdir -p "$icons"
  printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
  square_png "$work/blau.png" 0000ff
  python3 - "$work/blau.png" "$icons/Handbuch.ico" <<'PY'
import struct, sys
png = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(struct.pack("<HHHBBBBHHII", 0, 1, 1, 16, 16, 0, 0, 1, 32, len(png), 22) + png)
PY
  cp "$icons/Handbuch.ico" "$work/blau.ico"
  printf '[InternetShortcut]\r\nIconFile=%s\r\nIconIndex=0\r\nURL=%s\r\n' "$icons/Handbuch.ico" "$1" \
    >"$desktop/Handbuch.url"
}

# A web server whose pages fail in their own ways, in $odd_site under the name odd.example:
# /halten holds its answer for a minute (keeping what it was sent as Authorization in
# $work/odd-auth), /schleife redirects to itself, /zu closes without an answer, /gross
# announces 4,100,000 bytes and /gepackt sends its page gzipped, asked or not. Sourced before
# the program starts.
start_odd_site() {
  python3 -u -c '
import gzip, http.server, sys, time
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        if self.path == "/halten":
            open(sys.argv[1], "w").write(self.headers.get("Authorization", "-") + "\n")
            time.sleep(60)
        elif self.path == "/schleife":
            self.send_response(302)
            self.send_header("Location", "/schleife")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path == "/gepackt":
            body = gzip.compress("<html><head><title>Gepackte Seite</title></head></html>".encode())
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif self.path == "/gross":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "4100000")
            self.end_headers()
            try:
                self.wfile.write(b"x" * 4100000)
            except OSError:
                pass
        self.close_connection = True
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
server.daemon_threads = True
print(server.server_address[1])
server.serve_forever()' "$work/odd-auth" >"$work/odd.out" 2>/dev/null &
  started_pids+=("$!")
  wait_until test -s "$work/odd.out" || fail "the odd web server did not start"
  odd_site="http://odd.example:$(head -n1 "$work/odd.out")"
  export KORVELIN_SITE_HOSTS="odd.example=127.0.0.1"
}

# An ICO file of the PNG files given, in their order, each a frame as sites write them.
ico_of_pngs() {
  local target="$1"
  shift
  python3 - "$target" "$@" <<'PY'
import struct, sys
frames = [open(p, "rb").read() for p in sys.argv[2:]]
head = struct.pack("<HHH", 0, 1, len(frames))
offset = 6 + 16 * len(frames)
for png in frames:
    width, height = struct.unpack(">II", png[16:24])
    head += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
open(sys.argv[1], "wb").write(head + b"".join(frames))
PY
}
# The site icon of start_link_site kept at $1 cut short, as a broken transfer leaves it; the
# whole one in $work/whole.ico.
cut_short_site_icon() {
  ico_of_pngs "$work/whole.ico" "$work/www/fav.png"
  head -c 40 "$work/whole.ico" >"$1"
}
