#!/usr/bin/env bash
# A search through the sub-folders with the real program, while a sub-folder changes from
# outside: a hit renamed there is shown under its new name and no longer under the old one
# (Return would open a gone file), a new file there that matches joins the hits, and the
# search text stays as typed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display search-below
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Unterordner/Tiefer"
printf 'x\n' >"$m/Anton.txt"
printf 'x\n' >"$m/Unterordner/Tiefer/ganz unten.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[preload\] '
hits() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | sort | tr '\n' '|'; }
hits_are() { [ "$(hits)" = "$1" ]; }

xdotool type --delay 80 ganz
wait_until hits_are "ganz unten.txt|" || fail "typing ganz did not find the file in Unterordner/Tiefer: $(hits)"

mv "$m/Unterordner/Tiefer/ganz unten.txt" "$m/Unterordner/Tiefer/ganz oben.txt"
wait_until hits_are "ganz oben.txt|" || fail "the hit renamed from outside is not followed: $(hits)"
printf 'x\n' >"$m/Unterordner/ganz neu.txt"
wait_until hits_are "ganz neu.txt|ganz oben.txt|" || fail "a new matching file in Unterordner is not found: $(hits)"
read_out | grep -qF "Suche: ganz" || fail "the search text did not stay"

kill -TERM "$pid"
wait_for_end
report
