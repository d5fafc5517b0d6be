#!/usr/bin/env bash
# A web address whose host is an IP address, pasted into the menu: the link dialog suggests the
# address as the link's name, and Return saves it under that name, rather than naming the link
# after one of its numbers ("0" for 127.0.0.1, "1" for a router at 192.168.1.1).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_pyatspi
own_display link-name-address-literal
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nauto_update = false\n' \
  "$m" >"$config"

start_with_menu
# Nothing listens on port 9: the page's title never comes, the suggestion stays.
for pair in "http://127.0.0.1:9/seite|127.0.0.1" "http://[::1]:9/|[--1]"; do
  address=${pair%|*} name=${pair#*|}
  focus_menu
  offer_text "$address"
  xdotool key --window "$win" ctrl+v
  wait_until dialog_shown || { fail "Ctrl+V of $address opened no link dialog"; report; }
  wait_until name_is "$name" || fail "the link dialog suggests the name '$(name_field)' for $address, not $name"
  [ "$address" = "http://127.0.0.1:9/seite" ] || { xdotool key Escape; wait_until dialog_hidden; continue; }
  xdotool key Return
  wait_until test -f "$m/127.0.0.1.url" || fail "Return saved no 127.0.0.1.url: $(ls "$m" | tr '\n' ' ')"
  [ "$(url_of "$m/127.0.0.1.url" 2>/dev/null)" = "$address" ] || fail "127.0.0.1.url holds $(url_of "$m/127.0.0.1.url" 2>&1)"
  wait_until dialog_hidden || fail "the dialog stayed after Return"
  wait_menu shown || second_start
  wait_menu shown || report
done

kill -TERM "$pid"
wait_for_end
report
