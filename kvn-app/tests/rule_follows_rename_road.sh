#!/usr/bin/env bash
# F2 on a folder that has rules of its own: config.toml names the new path, and the menu keeps
# applying the rules there at once (its hidden item stays hidden, its show filter holds), in
# the level left open that follows the rename, in the level opened after it and after the
# rename is undone, not only after a restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rule-follows-rename
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Akten"
printf 'a\n' >"$m/Haupt.txt"
for name in Beleg.pdf Geheim.pdf Notiz.txt; do printf 'x\n' >"$m/Akten/$name"; done
# Thousands of files the show filter keeps out: a read of the folder begun with the old rules
# takes long enough to land after the one that follows the rules' move.
(cd "$m/Akten" && seq -f 'Zettel%04g.txt' 1 4000 | xargs touch)
cat >"$config" <<TOML
root = "$m"
language = "de"
hide_file_extensions = false
close_delay_ms = 600000
close_on_focus_lost = false

[[folder_filter]]
path = "$m/Akten"
show = "*.pdf"
hide = ["Geheim.pdf"]
TOML

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
rule_path() { /usr/bin/python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb"))["folder_filter"][0]["path"])' "$config" 2>/dev/null; }
rule_at() { [ "$(rule_path)" = "$1" ]; }
# The rows of the folder's level, opened from the main menu with Right.
level_holds() {
  local shown
  shown=$(rows)
  [[ "$shown" == *"|Beleg.pdf|"* ]] || return 1
  [[ "$shown" != *"Geheim.pdf"* && "$shown" != *"Notiz.txt"* ]]
}

select_row Akten || report
press Right
wait_until row_selected Beleg.pdf || { fail "Right did not open Akten: $(rows)"; report; }
level_holds || { fail "the rules do not hold before the rename: $(rows)"; report; }
press Left
wait_until row_selected Akten || { fail "Left did not go back to Akten"; report; }

press F2 ctrl+a
xdotool type --delay 60 Ablage
press Return
wait_until test -d "$m/Ablage" || { fail "F2 did not rename Akten: $(ls "$m" | tr '\n' ' ')"; report; }
wait_until rule_at "$m/Ablage" || fail "config.toml names the rule at $(rule_path)"
wait_until row_selected Ablage || { fail "the renamed folder is not selected: $(rows)"; report; }
# The folder's level stayed open beside it and followed the rename.
wait_until level_holds || fail "the open level that followed the rename ignores its rules: $(rows)"
press Right
wait_until row_selected Beleg.pdf || { fail "Right did not open Ablage: $(rows)"; report; }
wait_until level_holds || fail "the renamed folder's level ignores its rules: $(rows)"

press Left
wait_until row_selected Ablage || { fail "Left did not go back to Ablage"; report; }
press ctrl+z
wait_until test -d "$m/Akten" || { fail "Ctrl+Z did not rename Ablage back: $(ls "$m" | tr '\n' ' ')"; report; }
wait_until rule_at "$m/Akten" || fail "after the undo config.toml names the rule at $(rule_path)"
wait_until row_selected Akten || { fail "the folder is not selected after the undo: $(rows)"; report; }
wait_until level_holds || fail "after the undo the open level ignores its rules: $(rows)"
press Right
wait_until row_selected Beleg.pdf || { fail "Right did not open Akten after the undo: $(rows)"; report; }
wait_until level_holds || fail "after the undo the folder's level ignores its rules: $(rows)"

kill -TERM "$pid"
wait_for_end
report
