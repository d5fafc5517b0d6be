#!/usr/bin/env bash
# The link dialog as a screen reader sees it: its name field reads editable, the address line
# below it read only and not editable, at each opening.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_pyatspi
own_display link-address-states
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
# Nothing listens on port 9: the dialog stays as it opened.
for round in 1 2; do
  focus_menu
  offer_text "http://127.0.0.1:9/seite"
  xdotool key --window "$win" ctrl+v
  wait_until dialog_shown || { fail "round $round: Ctrl+V opened no link dialog"; report; }
  text_reads_as Name editable
  text_reads_as Adresse "read only"
  xdotool key Escape
  wait_until dialog_hidden || fail "round $round: Escape left the dialog"
  wait_menu shown || second_start
  wait_menu shown || report
done

kill -TERM "$pid"
wait_for_end
report
