#!/usr/bin/env bash
# A folder renamed while its level is open, and the rename taken back with Ctrl+Z from inside
# that level, with the real program: the level stays open under each name, headed by it, and
# the keyboard stays on the entry it was on.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-undo-open
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ablage/Alt"
printf 'x\n' >"$m/Anton.txt"
for name in a.txt b.txt; do printf 'x\n' >"$m/Ablage/Alt/$name"; done
printf 'x\n' >"$m/Ablage/Zettel.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
files() { ls "$m/Ablage" | tr '\n' ' '; }
shown() { box 'list item' "$1" >/dev/null; }
# The heading of a level, as a screen reader names its list.
headed() { read_out | grep -qxF "$(printf 'list\t%s\t' "$1")"; }

press Down
wait_until row_selected Ablage || fail "Down did not select Ablage"
press Right
wait_until row_selected Alt || fail "Right did not open Ablage on Alt"
press F2
xdotool type --window "$win" --delay 80 Neu
press Return
wait_until test -d "$m/Ablage/Neu" || fail "F2 did not rename Alt: $(files)"
wait_until row_selected Neu || fail "the renamed folder Neu is not selected: [$(row_states Neu)]"
press Right
wait_until row_selected a.txt || fail "Right did not open Neu on a.txt"

press ctrl+z
wait_until test -d "$m/Ablage/Alt" || fail "Ctrl+Z did not take the rename back: $(files)"
wait_until shown Alt || fail "the level does not show Alt again"
wait_until row_selected a.txt || fail "after Ctrl+Z the open level of the folder is not kept with a.txt selected: [$(row_states a.txt)]"
wait_until headed Alt || fail "after Ctrl+Z the kept level is not headed Alt"
press Down
wait_until row_selected b.txt || fail "Down after Ctrl+Z does not reach b.txt in the kept level: [$(row_states b.txt)]"
press Left
wait_until row_selected Alt || fail "Left after Ctrl+Z does not go back to Alt: [$(row_states Alt)]"

press Escape
wait_menu hidden "after Escape"

kill -TERM "$pid"
wait_for_end
report
