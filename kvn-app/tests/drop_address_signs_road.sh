#!/usr/bin/env bash
# Web addresses dropped on the live menu as browsers and text programs write them, with signs a
# stricter reading of addresses refuses: a browser's link whose query holds "|" (as font and
# map addresses do), and an address as plain text with a space in its path. The drop was
# refused, though Ctrl+V of the same text saves the link; it opens the link dialog, and Return
# saves the address with the signs a ".url" file needs encoded.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
. "$tests/link_support.sh"
own_display drop-address-signs
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Notiz.txt"
start_link_site
printf '<html><head><title>Handbuch mit Lücke</title></head><body></body></html>' >"$work/www/hand buch"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$m" >"$config"

drag_in() { /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 "$@" >"$work/xdnd.out" 2>&1; }
# Saves the open dialog's proposal with Return: `save_as NAME ADDRESS-IN-THE-FILE`.
save_as() {
  wait_until dialog_shown || { fail "the drop opened no link dialog for $2: $(cat "$work/xdnd.out")"; return; }
  wait_until reads text Name "$1" || fail "the dialog does not propose '$1': $(read_out | grep -a '^text.Name')"
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  press Return
  wait_until test -f "$m/$1.url" || { fail "Return saved no link for $2: $(ls "$m" | tr '\n' ' ')"; return; }
  [ "$(url_of "$m/$1.url")" = "$2" ] || fail "the link saved for $2 holds $(url_of "$m/$1.url")"
  wait_until dialog_hidden || fail "the dialog stayed open after saving $2"
  wait_menu shown "after saving $2" || report
}

start_with_menu
drag_in --browser "$site/handbuch?family=Roboto|Open+Sans" "Schriften"
save_as "Schriften" "$site/handbuch?family=Roboto|Open+Sans"

drag_in --type="text/plain;charset=utf-8" "$site/hand buch"
save_as "Handbuch mit Lücke" "$site/hand%20buch"

kill -TERM "$pid"
wait_for_end
report
