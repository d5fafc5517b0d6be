#!/usr/bin/env bash
# Ctrl+A in the menu, with the real program: every entry of the level is marked, so that Ctrl+C
# then puts them all on the clipboard, dividers left out; in a search the first Ctrl+A selects
# the typed text and a second one marks the hits alone. Ctrl+A did nothing outside a search,
# and Ctrl+C after it copied nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display select-all
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ordner"
for name in Anton.txt Berta.txt Bernd.txt "--- Mitte"; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nseparators = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[preload\] '
press() { xdotool key --delay 80 "$@"; }
search_is() { read_out_has "$(printf 'text\tSuche: %s\t' "$1")"; }

press ctrl+a
press ctrl+c
wait_until copied_are "$m/Ordner" "$m/Anton.txt" "$m/Berta.txt" "$m/Bernd.txt" ||
  fail "Ctrl+A and Ctrl+C copied: $(copied | tr '\n' ' ')"

xdotool type --delay 80 ber
wait_until search_is ber || fail "typing ber searched nothing"
press ctrl+a ctrl+a
press ctrl+c
wait_until copied_are "$m/Berta.txt" "$m/Bernd.txt" ||
  fail "Ctrl+A twice and Ctrl+C in the search for ber copied: $(copied | tr '\n' ' ')"
search_is ber || fail "the search text changed"

report
