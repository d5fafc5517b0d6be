#!/usr/bin/env bash
# A web link to a site that offers no icon, saved from the live menu: the link dialog, the saved
# link and its new row all want the site's icon, and the one search that found none is logged
# once.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-once
window_manager
own_session_bus
own_accessibility_bus

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
start_link_site
printf 'language = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' >"$config"

start_with_menu
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 --type=text/x-moz-url "$site/handbuch" "Handbuch" \
  >"$work/xdnd.out" 2>&1 || fail "the drop of $site/handbuch: $(cat "$work/xdnd.out")"
wait_until dialog_shown || { fail "the drop opened no link dialog"; report; }
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until test -f "$desktop/Handbuch.url" || fail "Return saved no link: $(ls "$desktop" | tr '\n' ' ')"
row_shown() { read_out | cut -f1,2 | grep -qxF "$(printf 'list item\tHandbuch')"; }
wait_menu shown "after saving" || report
wait_until row_shown || fail "the saved link has no row: $(read_out | grep 'list item' | tr '\n' '|')"

line="Kein Seitensymbol gefunden für $site/handbuch"
times_logged() { grep -cxF "$line" "$log"; }
wait_until grep -qF "$line" "$log" || fail "the search that found no icon is not logged"
once() { [ "$(times_logged)" -le 1 ]; }
holds_for 10 once || fail "the search that found no icon is logged $(times_logged) times"

kill -TERM "$pid"
wait_for_end
report
