#!/usr/bin/env bash
# A web link dropped on the live menu while the machine is offline (every download fails as
# curl fails without a network) and saved once it is back online: the dialog's search for the
# site's icon reached nothing, and that search was taken as the site's answer that it has no
# icon, so the saved link got none for the rest of the run. A search that reached nothing
# tells nothing about the site: the saved link's row shows the site's icon.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon curl
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-online
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Notiz.txt"
start_link_site
# Offline while the switch file exists: curl fails as it does when no name resolves.
real_curl=$(command -v curl)
offline="$work/offline"
mkdir -p "$work/net"
cat >"$work/net/curl" <<SH
#!/bin/sh
[ -e "$offline" ] && exit 6
exec "$real_curl" "\$@"
SH
chmod 755 "$work/net/curl"
export PATH="$work/net:$PATH"
touch "$offline"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$m" >"$config"

start_with_menu
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 --browser "$site/artikel" "Artikel" >"$work/xdnd.out" 2>&1 ||
  fail "the drop of $site/artikel: $(cat "$work/xdnd.out")"
wait_until dialog_shown || { fail "the drop opened no link dialog"; report; }
wait_for_log "^Kein Seitensymbol gefunden für $site/artikel\$" || report

rm "$offline"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until test -f "$m/Artikel.url" || fail "Return saved no link: $(ls "$m" | tr '\n' ' ')"
wait_until dialog_hidden || fail "the dialog stayed open after Return"
wait_menu shown "after saving" || report
# The site's icon is an orange square.
icon_on_row() { [ "$(menu_pixels_near ff4000)" -gt 50 ]; }
wait_until icon_on_row || fail "the saved link's row shows no site icon once online: $(ls "$XDG_CACHE_HOME/Korvelin/Linksymbole" 2>&1)"

kill -TERM "$pid"
wait_for_end
report
