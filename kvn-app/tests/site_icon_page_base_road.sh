#!/usr/bin/env bash
# Pages whose icon links are relative to another address than the link's own: one the site
# moved behind a redirect (the folder address without its final "/", as servers send it on), one
# that names its own base (<base href>). The icon was looked for beside the link's address, not
# found, and the rows showed none. Links are read where the page landed, against its base.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-page-base
window_manager
own_session_bus

start_link_site
port="${site##*:}"
site_also_named basis.example
mkdir -p "$work/www/blog" "$work/www/static"
printf '<html><head><title>Blog</title><link rel="icon" href="icon.png"></head></html>' >"$work/www/blog/index.html"
square_png "$work/www/blog/icon.png" 10c040
printf '<html><head><base href="/static/"><link rel="icon" href="b.png"></head></html>' >"$work/www/seite"
square_png "$work/www/static/b.png" 2060e0
menu="$HOME/Haupt"
mkdir -p "$menu"
printf '[InternetShortcut]\nURL=%s/blog\n' "$site" >"$menu/Blog.url"
printf '[InternetShortcut]\nURL=http://basis.example:%s/seite\n' "$port" >"$menu/Seite.url"
stay_open_config "$menu"

start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
shows() { [ "$(menu_pixels_near "$1")" -gt 150 ]; }
wait_until shows 10c040 || fail "the moved page's icon is not shown: $(grep 'Seitensymbol' "$log" | tr '\n' '|')"
wait_until shows 2060e0 || fail "the icon beside the page's base is not shown: $(grep 'Seitensymbol' "$log" | tr '\n' '|')"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
