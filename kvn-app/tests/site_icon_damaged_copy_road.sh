#!/usr/bin/env bash
# A menu folder that came from another computer (a cloud folder) with its links' icon copies
# damaged on the way, one cut short and one empty: the rows showed no site icon, and the damaged
# copies stood for the sites' icons for 30 days. A kept icon that cannot be read is fetched
# again and replaced; the rows show the sites' icons.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-damaged-copy
window_manager
own_session_bus

start_link_site
port="${site##*:}"
site_also_named zweite.example
menu="$HOME/Haupt"
mkdir -p "$menu/.kvn-linksymbole"
printf '[InternetShortcut]\nURL=%s/artikel\n' "$site" >"$menu/Artikel.url"
printf '[InternetShortcut]\nURL=http://zweite.example:%s/artikel\n' "$port" >"$menu/Zweite.url"
cut_short_site_icon "$menu/.kvn-linksymbole/links.example_$port.ico"
: >"$menu/.kvn-linksymbole/zweite.example_$port.ico"
stay_open_config "$menu"

# Both rows show the orange site icon.
icons_shown() { [ "$(menu_pixels_near ff4000)" -gt 400 ]; }
copy_whole() { [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -gt 40 ]; }

start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
wait_until icons_shown || fail "the rows show no site icons over the damaged copies: $(menu_pixels_near ff4000) pixels"
for host in links.example zweite.example; do
  copy="$menu/.kvn-linksymbole/${host}_$port.ico"
  wait_until copy_whole "$copy" || fail "the damaged copy of $host is kept: $(stat -c %s "$copy") bytes"
  cmp -s "$copy" "$XDG_CACHE_HOME/Korvelin/Linksymbole/${host}_$port.ico" || fail "the copy of $host and the cache differ"
  grep -qF "Linksymbol nicht lesbar, wird neu geladen ($XDG_CACHE_HOME/Korvelin/Linksymbole/${host}_$port.ico): " "$log" ||
    fail "the unreadable icon of $host is not logged"
done

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
