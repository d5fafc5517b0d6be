#!/usr/bin/env bash
# Marked files stay marked when one of them changes from outside (a new time, new rights): the
# change reaches the level as the entry removed and inserted again. The selection stays on it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xclip dbus-daemon
own_display marked-touched
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna Bert Carl; do printf 'x\n' >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
row_shown() { box 'list item' "$1" >/dev/null; }

press Down
wait_until row_selected Anna.txt || { fail "Down did not select Anna.txt: $(row_states Anna.txt)"; report; }
press shift+Down
wait_until row_selected Bert.txt || { fail "Shift+Down did not move to Bert.txt"; report; }
press ctrl+c
wait_until copied_are "$m/Anna.txt" "$m/Bert.txt" || { fail "Ctrl+C copied not both marked files: $(copied | tr '\n' ' ')"; report; }
# An empty clipboard, so that only the next copy can fill it.
xclip -selection clipboard -i /dev/null

# The later file shows once the folder's changes before it have reached the level.
touch -m -d '2020-01-01 12:00' "$m/Bert.txt"
printf 'x\n' >"$m/Zeta.txt"
wait_until row_shown Zeta.txt || { fail "the new file is not shown: $(read_out | tr '\t\n' ' |')"; report; }
row_selected Bert.txt || fail "the changed file lost the selection: $(row_states Bert.txt)"

press ctrl+c
wait_until copied_are "$m/Anna.txt" "$m/Bert.txt" || fail "Ctrl+C after the change copied not both marked files: $(copied | tr '\n' ' ')"
need_menu "after the copy"

kill -TERM "$pid"
wait_for_end
report
