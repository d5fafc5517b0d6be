#!/usr/bin/env bash
# F2 on one of several marked files: after the rename it is still marked, so Ctrl+C (or a
# Delete, a drag) takes the renamed file with the others instead of leaving it out; so after
# the rename's undo too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xclip dbus-daemon
own_display rename-marked
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna Bert Carl; do printf 'x\n' >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }

select_row Anna.txt || report
press shift+Down
wait_until row_selected Bert.txt || { fail "Shift+Down did not move to Bert.txt"; report; }
press ctrl+c
wait_until copied_are "$m/Anna.txt" "$m/Bert.txt" || { fail "Ctrl+C copied not both marked files: $(copied | tr '\n' ' ')"; report; }
xclip -selection clipboard -i /dev/null

# The field starts with the name before its extension selected: "Bruno" makes Bruno.txt.
press F2
xdotool type --delay 60 Bruno
press Return
wait_until test -e "$m/Bruno.txt" || { fail "F2 did not rename Bert.txt: $(ls "$m" | tr '\n' ' ')"; report; }
wait_until row_selected Bruno.txt || fail "the renamed file is not selected: $(rows)"

press ctrl+c
wait_until copied_are "$m/Anna.txt" "$m/Bruno.txt" ||
  fail "Ctrl+C after the rename copied not both marked files: $(copied | tr '\n' ' ')"
xclip -selection clipboard -i /dev/null

# Its undo gives the mark back to the old name.
press ctrl+z
wait_until test -e "$m/Bert.txt" || { fail "Ctrl+Z did not rename Bruno.txt back: $(ls "$m" | tr '\n' ' ')"; report; }
wait_until row_selected Bert.txt || fail "the file renamed back is not selected: $(rows)"
press ctrl+c
wait_until copied_are "$m/Anna.txt" "$m/Bert.txt" ||
  fail "Ctrl+C after the undo copied not both marked files: $(copied | tr '\n' ' ')"
need_menu "after the copy"

kill -TERM "$pid"
wait_for_end
report
