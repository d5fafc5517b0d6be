#!/usr/bin/env bash
# Web addresses with a user name and password before the host, pasted into the menu: the link
# dialog looks for the site's icon and finds none, and a host of the own network is not
# fetched for a pasted address. The log says so, with "***" where the name and password
# stood: they never reach the log in the clear.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_pyatspi
own_display link-password-log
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
authority="${site#http://}"

start_with_menu
for pair in "http://nutzer:geheim@$authority/handbuch|Kein Seitensymbol gefunden für http://***@$authority/handbuch" \
  "http://nutzer:geheim@drucker:9/|Abruf verweigert, lokaler Rechnername: http://***@drucker:9/"; do
  address=${pair%%|*} line=${pair#*|}
  focus_menu
  offer_text "$address"
  xdotool key --window "$win" ctrl+v
  wait_until dialog_shown || { fail "Ctrl+V of $address opened no link dialog"; report; }
  wait_until grep -qxF "$line" "$log" || fail "no log line: $line"
  xdotool key Escape
  wait_until dialog_hidden || fail "Escape left the dialog"
  wait_menu shown || second_start
  wait_menu shown || report
done
grep -F geheim "$log" | sed 's/^/  logged: /' >&2
grep -qF geheim "$log" && fail "the password stands in the log"

kill -TERM "$pid"
wait_for_end
report
