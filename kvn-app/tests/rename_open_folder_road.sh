#!/usr/bin/env bash
# F2 on a folder whose level is open with one more below it: the open levels follow the folder
# to its new name, instead of saying it cannot be read, and a file in the deepest one opens
# from its new place. The open levels never say so meanwhile either, though the folder watcher
# reads the old place long before the rename's result is back (it reads the large menu folder
# again first).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-open-folder
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Mappe/Unter"
printf 'a\n' >"$m/Akte.txt"
(cd "$m" && seq -f 'r%06g' 1 200000 | xargs touch)
printf 't\n' >"$m/Mappe/Unter/Tief.txt"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$work" >"$work/record.sh"
chmod +x "$work/record.sh"
default_text_opener "$work/record.sh"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }

select_row Mappe || report
press Right
wait_until row_selected Unter || { fail "Right did not open Mappe"; report; }
press Right
wait_until row_selected Tief.txt || { fail "Right did not open Unter"; report; }
press Left Left
wait_until row_selected Mappe || { fail "Left twice did not go back to Mappe"; report; }
press F2 ctrl+a
xdotool type --delay 60 Ordner
unreadable=""
offered_or_unreadable() {
  local shown
  shown=$(read_out)
  grep -qF "Nicht lesbar" <<<"$shown" && unreadable=$(awk -F'\t' '$2 ~ /Nicht lesbar/ {print $2}' <<<"$shown" | head -1)
  [ -n "$unreadable" ] || grep -qF "„Mappe“ in „Ordner“ umbenannt" <<<"$shown"
}
press Return
wait_until offered_or_unreadable || fail "no undo offer for the rename: $(labels | cut -c1-300)"
[ -z "$unreadable" ] || fail "an open level says it cannot be read: $unreadable"
[ -d "$m/Ordner/Unter" ] || { fail "F2 did not rename Mappe: $(ls "$m" | grep -v '^r[0-9]' | tr '\n' ' ')"; report; }
wait_until row_selected Ordner || fail "the renamed folder is not selected"
press Right
wait_until row_selected Unter || fail "Right on the renamed folder does not go into its level"
wait_until reads "$(printf 'list\tOrdner')" || fail "the followed level is not named Ordner: $(read_out | grep '^list' | tr '\t\n' ' |')"
press Right
wait_until row_selected Tief.txt || fail "Right did not go into Unter"
press Return
wait_until test -s "$work/opened" || fail "Return on Tief.txt opened nothing"
[ "$(cat "$work/opened" 2>/dev/null)" = "$m/Ordner/Unter/Tief.txt" ] || fail "Return opened $(cat "$work/opened" 2>/dev/null)"

kill -TERM "$pid"
wait_for_end
report
