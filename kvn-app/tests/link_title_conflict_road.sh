#!/usr/bin/env bash
# The page's title reaches the link dialog after the dialog shows, and a link of that name
# with another address is already in the folder: the dialog's note and its answers follow the
# name the title brought ("„Artikel über Links“ gibt es hier schon mit einer anderen
# Adresse." and "Ersetzen"), not the first proposal's, and "Ersetzen" writes the new address
# into that link while the link named after the first proposal stays as it was.
set -u
exe="$1"
site="https://links.example"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xclip openssl curl dbus-daemon
need_python_xlib
need_pyatspi
own_display link-title-conflict
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

serve_build_site
export KORVELIN_SITE_HOSTS="links.example=127.0.0.1"
printf '<html><head><title>Artikel über Links</title></head><body></body></html>' >"$work/site/www/artikel"
desk="$HOME/Desktop"
mkdir -p "$desk"
printf '[InternetShortcut]\r\nURL=https://andere.example/links\r\n' >"$desk/Links.url"
printf '[InternetShortcut]\r\nURL=https://andere.example/alt\r\n' >"$desk/Artikel über Links.url"
start_with_link_hotkey "$desk"
name_reads() { reads text Name "$1"; }
note_for() { reads label "„$1“ gibt es hier schon mit einer anderen Adresse." ""; }
showing() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "$1" "$2" 2>/dev/null | grep -qw showing; }

touch "$work/site/hold-get"
offer_text "$site/artikel"
xdotool key ctrl+alt+l
wait_until dialog_shown || { fail "the link hot key opened no dialog"; report; }
wait_until name_reads "Links" || fail "the dialog does not propose the site's name first"
wait_until note_for "Links" || fail "the first proposal's name is not noted as taken: $(read_out | grep -i adresse)"
rm -f "$work/site/hold-get"
wait_until name_reads "Artikel über Links" || { fail "the page's title did not reach the dialog"; report; }
wait_until note_for "Artikel über Links" ||
  fail "the note does not follow the title's name: $(read_out | grep -F 'anderen Adresse' | cut -f2)"
wait_until showing "push button" "Ersetzen" || fail "the dialog offers no \"Ersetzen\" for the title's name"
click_on "push button" "Ersetzen"
wait_until dialog_hidden || fail "\"Ersetzen\" did not close the dialog"
replaced() { [ "$(url_of "$desk/Artikel über Links.url")" = "$site/artikel" ]; }
wait_until replaced || fail "\"Artikel über Links.url\" holds $(url_of "$desk/Artikel über Links.url")"
[ "$(url_of "$desk/Links.url")" = "https://andere.example/links" ] || fail "Links.url was changed: $(url_of "$desk/Links.url")"
[ -z "$(find "$desk" -maxdepth 1 -name '* 2.url')" ] || fail "a second link was made: $(ls "$desk")"

kill "$clip" 2>/dev/null
kill -TERM "$pid"
wait_for_end
report
