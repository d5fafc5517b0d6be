#!/usr/bin/env bash
# A page that names sixty icon links, each answered only after two seconds and then missing,
# pasted into the menu: the link dialog's search for the site's icon tries the best few and
# the site's own "/favicon.ico", and is done within a while, rather than spending minutes (or,
# with a page of thousands, hours) on every link while the dialog waits for an icon.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display link-many-icons
window_manager
own_session_bus
. "$tests/link_support.sh"

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nauto_update = false\n' \
  "$m" >"$config"
python3 -u - "$work/icon-asks" >"$work/site.out" 2>/dev/null <<'PY' &
import http.server, sys, time
links = "".join('<link rel="icon" href="/i%d.png">' % i for i in range(60))
page = ("<html><head><title>Viele Symbole</title>%s</head><body></body></html>" % links).encode()
class Site(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        body = page if self.path == "/viele" else b""
        if not body:
            with open(sys.argv[1], "a") as asks: asks.write(self.path + "\n")
            time.sleep(2)
        self.send_response(200 if body else 404)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
print(server.server_address[1])
server.serve_forever()
PY
started_pids+=("$!")
wait_until test -s "$work/site.out" || fail "the web server did not start"
site="http://links.example:$(head -n1 "$work/site.out")"
export KORVELIN_SITE_HOSTS="links.example=127.0.0.1"

start_with_menu
offer_text "$site/viele"
xdotool key --window "$win" ctrl+v
wait_until dialog_shown || { fail "Ctrl+V of $site/viele opened no link dialog"; report; }
line="Kein Seitensymbol gefunden für $site/viele"
wait_seconds=50 wait_until grep -qxF "$line" "$log" ||
  fail "the icon search is not done after 50 s: $(wc -l <"$work/icon-asks") icon addresses asked"
grep -qx /favicon.ico "$work/icon-asks" || fail "the site's /favicon.ico was not asked for"
xdotool key Escape
wait_until dialog_hidden || fail "Escape left the dialog"

kill -TERM "$pid"
wait_for_end
report
