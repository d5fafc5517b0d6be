#!/usr/bin/env bash
# A site-icon cache the program cannot write (a file stands where its folder would be): the
# link dialog fetched the site's icon, logged that it could not keep it, and then showed no
# icon at all, also after "Symbol neu laden" of a site whose icon had changed meanwhile. The
# dialog shows the icon it fetched.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-cache-unwritable
window_manager
own_session_bus
own_accessibility_bus

start_link_site
menu="$HOME/Haupt"
mkdir -p "$menu" "$XDG_CACHE_HOME/Korvelin"
: >"$XDG_CACHE_HOME/Korvelin/Linksymbole"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$menu" >"$config"

dialog_shows() { [ "$(dialog_colour_pixels "$1")" -gt 100 ]; }
not_kept() { [ "$(grep -c '^Linksymbol nicht gespeichert' "$log")" -ge "$1" ]; }

start_with_menu
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 --type=text/x-moz-url "$site/artikel" "Artikel" \
  >"$work/xdnd.out" 2>&1 || fail "the drop of $site/artikel: $(cat "$work/xdnd.out")"
wait_until dialog_shown || { fail "the drop opened no link dialog"; report; }
wait_until not_kept 1 || fail "the failed write of the icon is not logged: $(grep -i symbol "$log" | tr '\n' '|')"
wait_until dialog_shows ff4000 || fail "the dialog shows no site icon after the cache refused it"

square_png "$work/www/fav.png" 0000ff
click_on "push button" "Symbol neu laden"
wait_until not_kept 2 || fail "the reload wrote nothing, or its failure is not logged"
wait_until dialog_shows 0000ff || fail "the reload shows no new icon in the dialog"
[ -f "$XDG_CACHE_HOME/Korvelin/Linksymbole" ] || fail "the file in the cache's way was replaced"

xdotool key --window "$(dialog_window)" Escape
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
