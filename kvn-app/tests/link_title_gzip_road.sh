#!/usr/bin/env bash
# A web page its server sends gzipped though nobody asked for it (as some servers and caches
# do), pasted into the menu: the link dialog names the link after the page's title, and Return
# saves it under that name, not under the host's name as if the page had none.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip curl
need_pyatspi
own_display link-title-gzip
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nauto_update = false\n' \
  "$m" >"$config"
start_odd_site

start_with_menu
offer_text "$odd_site/gepackt"
xdotool key --window "$win" ctrl+v
wait_until dialog_shown || { fail "Ctrl+V of $odd_site/gepackt opened no link dialog"; report; }
wait_until name_is "Gepackte Seite" || fail "the link dialog names the gzipped page '$(name_field)', not 'Gepackte Seite'"
xdotool key Return
wait_until test -f "$m/Gepackte Seite.url" || fail "Return saved no 'Gepackte Seite.url': $(ls "$m" | tr '\n' ' ')"
[ "$(url_of "$m/Gepackte Seite.url" 2>/dev/null)" = "$odd_site/gepackt" ] || fail "the saved link holds another address"

kill -TERM "$pid"
wait_for_end
report
