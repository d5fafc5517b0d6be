#!/usr/bin/env bash
# Files marked in the open level of a folder keep their marks when the folder's rename is undone
# from that level: Ctrl+C takes them under the folder's name again, and Shift+Down goes on from
# the same anchor, instead of the level showing them unmarked.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xclip dbus-daemon
own_display renamed-folder-marks
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Big"
printf 'a\n' >"$m/Akte.txt"
for name in Anna Bert Carl; do printf 'x\n' >"$m/Big/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }

select_row Big || report
press F2 ctrl+a
xdotool type --delay 60 Gross
press Return
wait_until test -d "$m/Gross" || { fail "F2 did not rename Big: $(ls "$m" | tr '\n' ' ')"; report; }
wait_until row_selected Gross || { fail "the renamed folder is not selected: $(rows)"; report; }
press Right
wait_until row_selected Anna.txt || { fail "Right did not open Gross: $(rows)"; report; }
press shift+Down
wait_until row_selected Bert.txt || { fail "Shift+Down did not move to Bert.txt"; report; }
press ctrl+c
wait_until copied_are "$m/Gross/Anna.txt" "$m/Gross/Bert.txt" ||
  { fail "Ctrl+C copied not both marked files: $(copied | tr '\n' ' ')"; report; }
xclip -selection clipboard -i /dev/null

press ctrl+z
wait_until test -d "$m/Big" || { fail "Ctrl+Z did not rename Gross back: $(ls "$m" | tr '\n' ' ')"; report; }
wait_until row_selected Bert.txt || fail "the level did not follow the folder back: $(rows)"
press ctrl+c
wait_until copied_are "$m/Big/Anna.txt" "$m/Big/Bert.txt" ||
  fail "Ctrl+C after the undo copied not both marked files: $(copied | tr '\n' ' ')"
xclip -selection clipboard -i /dev/null

press shift+Down
wait_until row_selected Carl.txt || fail "Shift+Down did not move to Carl.txt"
press ctrl+c
wait_until copied_are "$m/Big/Anna.txt" "$m/Big/Bert.txt" "$m/Big/Carl.txt" ||
  fail "Shift+Down after the undo did not mark from Anna.txt: $(copied | tr '\n' ' ')"
need_menu "after the copy"

kill -TERM "$pid"
wait_for_end
report
