#!/usr/bin/env bash
# The page's title reaches the link dialog after the dialog shows (the local HTTPS site holds
# its answer until then), at the first opening and at the next one in the reused window: the
# title takes the name field's place as a proposal, selected, so that a name typed then
# replaces it instead of being added to its end.
set -u
exe="$1"
site="https://links.example"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xclip openssl curl dbus-daemon
need_python_xlib
own_display link-title-selected
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

serve_build_site
export KORVELIN_SITE_HOSTS="links.example=127.0.0.1"
printf '<html><head><title>Artikel über Links</title></head><body></body></html>' >"$work/site/www/artikel"
mkdir -p "$HOME/Desktop"
start_with_link_hotkey "$HOME/Desktop"
fetches() { pgrep -P "$pid" -x curl; }
name_reads() { reads text Name "$1"; }
for opening in first second; do
  touch "$work/site/hold-get"
  offer_text "$site/artikel"
  xdotool key ctrl+alt+l
  wait_until dialog_shown || { fail "the link hot key opened no dialog ($opening opening)"; report; }
  wait_until prints fetches || fail "no page fetch runs while the site holds its answer ($opening opening)"
  wait_until name_reads "Links" || fail "the dialog does not propose the site's name ($opening opening)"
  rm -f "$work/site/hold-get"
  wait_until name_reads "Artikel über Links" || fail "the page's title did not reach the dialog ($opening opening)"
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  xdotool type --delay 60 "Neu"
  wait_until name_reads "Neu" ||
    fail "a name typed after the title came became '$(read_out | grep -P '^text\tName\t' | cut -f3)' ($opening opening)"
  xdotool key Escape
  wait_until dialog_hidden || { fail "Escape did not close the dialog ($opening opening)"; report; }
done
kill "$clip" 2>/dev/null
report
