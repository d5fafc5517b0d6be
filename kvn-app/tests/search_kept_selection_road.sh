#!/usr/bin/env bash
# A search through the sub-folders with the real program while the searched folder changes
# from outside: the hit the user moved to stays selected, and the folder hit opened as the next
# level stays open, instead of Return afterwards doing nothing and the next level closing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display search-kept
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Reisen/Nil"
for name in Rabe Ruder Tor; do printf 'x\n' >"$m/$name.txt"; done
printf 'x\n' >"$m/Reisen/Nil/Oase.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[preload\] '
hits() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | tr '\n' '|'; }
hit_shown() { row_states "$1" >/dev/null; }

# The second hit, chosen by key; then a file appears among the hits.
xdotool type --delay 80 r
wait_until row_selected Reisen || fail "typing r did not select the first hit: $(hits)"
xdotool key Down
wait_until row_selected Rabe.txt || fail "Down did not move to the hit Rabe.txt: $(hits)"
printf 'x\n' >"$m/Rudi.txt"
wait_until hit_shown Rudi.txt || fail "the new file is no hit: $(hits)"
wait_until row_selected Rabe.txt || fail "the selected hit lost its selection when a file appeared beside it"

# The folder hit opened as the next level stays open when the searched folder changes again.
xdotool key Home Right
wait_until hit_shown Nil || fail "Right on the folder hit opened no next level: $(hits)"
printf 'x\n' >"$m/Rumpf.txt"
wait_until hit_shown Rumpf.txt || fail "the second new file is no hit: $(hits)"
hit_shown Nil || fail "the next level of the folder hit closed when the searched folder changed"

kill -TERM "$pid"
wait_for_end
report
