#!/usr/bin/env bash
# A web page whose title spells its accents and dashes as named references ("Caf&eacute;",
# "&ndash;"), as older pages and their editors write them, pasted into the menu: the link
# dialog names the link after the title as the page shows it, and Return saves it under that
# name, not under the references' letters.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_pyatspi
own_display link-title-entities
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nauto_update = false\n' \
  "$m" >"$config"
start_link_site
printf '<html><head><title>Caf&eacute; M&uuml;ller &ndash; Stra&szlig;enverkauf</title></head></html>' >"$work/www/cafe"
name="Café Müller – Straßenverkauf"

start_with_menu
offer_text "$site/cafe"
xdotool key --window "$win" ctrl+v
wait_until dialog_shown || { fail "Ctrl+V of $site/cafe opened no link dialog"; report; }
wait_until name_is "$name" || fail "the link dialog names the page '$(name_field)', not '$name'"
xdotool key Return
wait_until test -f "$m/$name.url" || fail "Return saved no '$name.url': $(ls "$m" | tr '\n' ' ')"

kill -TERM "$pid"
wait_for_end
report
