#!/usr/bin/env bash
# The number of search hits a screen reader reads for the level, with the real program, while
# the searched folders change from outside: a new matching file, one in a sub-folder and a hit
# deleted are counted anew, instead of the count staying as it was when the text was typed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display search-hit-count
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ordner"
printf 'x\n' >"$m/Anton.txt"
printf 'x\n' >"$m/Tiefer.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[preload\] '
count_is() { read_out | grep -qxF "$(printf 'label\t%s\t' "$1")"; }
counts() { read_out | grep -E 'Treffer' | tr '\t\n' ' |'; }

xdotool type --delay 80 tief
wait_until count_is "1 Treffer" || fail "typing tief counted no single hit: $(counts)"
printf 'x\n' >"$m/Tiefsee.txt"
wait_until count_is "2 Treffer" || fail "a new matching file is not counted: $(counts)"
printf 'x\n' >"$m/Ordner/Tiefgang.txt"
wait_until count_is "3 Treffer" || fail "a new matching file in Ordner is not counted: $(counts)"
rm "$m/Tiefer.txt" "$m/Tiefsee.txt" "$m/Ordner/Tiefgang.txt"
wait_until count_is "Keine Treffer" || fail "the hits deleted from outside are still counted: $(counts)"

kill -TERM "$pid"
wait_for_end
report
