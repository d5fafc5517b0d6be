#!/usr/bin/env bash
# A web link dropped on the live menu for a site whose kept icon is damaged (cut short): the
# link dialog showed no icon and kept the damaged one, which the saved link's row then showed
# as none. The dialog fetches the site's icon anew and shows it, and the saved link's row too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-damaged-dialog
window_manager
own_session_bus
own_accessibility_bus

start_link_site
m="$work/menu"
mkdir -p "$m" "$XDG_CACHE_HOME/Korvelin/Linksymbole"
printf 'x\n' >"$m/Notiz.txt"
kept="$XDG_CACHE_HOME/Korvelin/Linksymbole/links.example_${site##*:}.ico"
cut_short_site_icon "$kept"
stay_open_config "$m"

start_with_menu
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 --type=text/x-moz-url "$site/artikel" "Artikel" \
  >"$work/xdnd.out" 2>&1 || fail "the drop of $site/artikel: $(cat "$work/xdnd.out")"
wait_until dialog_shown || { fail "the drop opened no link dialog"; report; }
dialog_icon() { [ "$(dialog_colour_pixels ff4000)" -gt 100 ]; }
wait_until dialog_icon || fail "the dialog shows no site icon over the damaged one: $(dialog_colour_pixels ff4000) pixels"
cmp -s "$kept" "$work/whole.ico" || fail "the damaged icon is kept: $(stat -c %s "$kept") bytes"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until test -f "$m/Artikel.url" || fail "Return saved no link: $(ls "$m" | tr '\n' ' ')"
wait_menu shown "after saving" || report
row_icon() { [ "$(menu_pixels_near ff4000)" -gt 100 ]; }
wait_until row_icon || fail "the saved link's row shows no site icon: $(menu_pixels_near ff4000) pixels"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
