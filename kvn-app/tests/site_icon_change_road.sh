#!/usr/bin/env bash
# A site that changed its icon, reloaded in the link dialog ("Symbol neu laden"): the new icon
# shows on the saved link's row and on the row of the site's link already in the menu, which
# showed the old one, instead of the old one staying there until a restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display site-icon-change
window_manager
own_session_bus
own_accessibility_bus

start_link_site
menu="$HOME/Haupt"
mkdir -p "$menu"
printf '[InternetShortcut]\nURL=%s/artikel\n' "$site" >"$menu/Alt.url"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$menu" >"$config"

old_icon_shown() { [ "$(menu_pixels_near ff4000)" -gt 100 ]; }
# Two rows of the new icon (16 × 16 each, some of it under the row's badge), none of the old.
only_new_icon_shown() { [ "$(menu_pixels_near ff4000)" -lt 20 ] && [ "$(menu_pixels_near 0000ff)" -gt 300 ]; }

start_with_menu
wait_until old_icon_shown || fail "the link shows no site icon: $(menu_pixels_near ff4000) pixels"

square_png "$work/www/fav.png" 0000ff
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 --type=text/x-moz-url "$site/artikel?neu" "Neu" \
  >"$work/xdnd.out" 2>&1 || fail "the drop of $site/artikel?neu: $(cat "$work/xdnd.out")"
wait_until dialog_shown || { fail "the drop opened no link dialog"; report; }
click_on "push button" "Symbol neu laden"
dialog_new_icon() { [ "$(dialog_colour_pixels 0000ff)" -gt 100 ]; }
wait_until dialog_new_icon || fail "the reload shows no new icon in the dialog"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until test -f "$menu/Neu.url" || fail "Return saved no link: $(ls "$menu" | tr '\n' ' ')"
wait_menu shown "after saving" || report
wait_until only_new_icon_shown ||
  fail "the rows show the old icon in $(menu_pixels_near ff4000) pixels, the new one in $(menu_pixels_near 0000ff)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
