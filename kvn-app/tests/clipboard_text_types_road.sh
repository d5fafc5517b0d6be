#!/usr/bin/env bash
# Ctrl+V in the menu takes another program's text in whichever text type it offers, as any
# text field of the desktop does: an address offered only as "text/plain", as some browsers and
# editors copy it, opens the link dialog; a word offered only as Latin-1 "STRING", as older X
# programs copy it, is searched for with its accented letter; UTF-8 text still is.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
. "$tests/link_support.sh"
own_display clipboard-text-types
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
start_link_site

m="$work/menu"
mkdir -p "$m"
printf 'm\n' >"$m/Müller.txt"
printf 'n\n' >"$m/Notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
searched_for() { read_out_has "$(printf 'label\tSuche: %s\t' "$1")"; }

# Type offered, what it holds, and what Ctrl+V gives: the link dialog or the text searched for.
while IFS='|' read -r type text searched; do
  offer_text "$(printf "$text")" "$type"
  press ctrl+v
  if [ -z "$searched" ]; then
    wait_until dialog_shown || { fail "Ctrl+V of an address as $type opened no link dialog"; continue; }
    xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
    press Escape
    wait_until dialog_hidden || fail "the link dialog stayed open"
    wait_menu shown "after the link dialog" || report
    focus_menu
  else
    wait_until searched_for "$searched" ||
      { fail "Ctrl+V of $type searched for: $(read_out | grep 'Suche: ' | tr '\t\n' ' |')"; continue; }
    press Escape
    wait_until searched_for "" || fail "Escape kept the search: $(read_out | grep 'Suche: ' | tr '\t\n' ' |')"
  fi
done <<CASES
STRING|M\\xfcller|Müller
text/plain|Notiz|Notiz
UTF8_STRING|Müller|Müller
text/plain|$site/handbuch|
CASES

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
