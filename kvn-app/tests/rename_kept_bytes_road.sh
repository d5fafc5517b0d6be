#!/usr/bin/env bash
# F2 on an entry whose name holds a byte that is no UTF-8 (an ü written by an old program, shown
# as U+FFFD): text typed around it renames the file with that byte kept, not replaced by the
# three bytes of U+FFFD; a name typed over it is taken as typed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-kept-bytes
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
old=$'Rechnung M\xfcller'
printf 'x\n' >"$m/$old.txt"
printf 'x\n' >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
edit_fields() { read_out | awk -F'\t' '$1=="text" && $2 !~ /^Suche/ && $2 != "" {print $2}'; }
names() { ls -b "$m" | tr '\n' ' '; }
renamed() { [ ! -e "$m/$old.txt" ]; }

xdotool key Down Down
wait_until row_selected "Rechnung M�ller.txt" || fail "Down did not select the entry: $(read_out)"
xdotool key F2
wait_until prints edit_fields || fail "F2 showed no rename field"
xdotool key Home
xdotool type --delay 60 "2024 "
xdotool key Return
wait_until renamed || fail "the edit renamed nothing: $(names)"
[ -e "$m/2024 $old.txt" ] || fail "the byte that is no UTF-8 did not stay in the name: $(names)"

wait_until row_selected "2024 Rechnung M�ller.txt" || fail "the renamed entry is not selected: $(read_out)"
xdotool key F2
wait_until prints edit_fields || fail "F2 on the renamed entry showed no rename field"
xdotool type --delay 60 "Brief"
xdotool key Return
wait_until test -e "$m/Brief.txt" || fail "the name typed over the old one did not rename the file: $(names)"
[ "$(names)" = 'Anton.txt Brief.txt ' ] || fail "the folder holds $(names) after the renames"

kill -TERM "$pid"
wait_for_end
report
