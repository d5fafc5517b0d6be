#!/usr/bin/env bash
# A hit of the search through the sub-folders renamed in the menu with F2, with the real
# program: the hit shows its new name and stays selected, and after Ctrl+Z it shows its old one,
# instead of leaving the hits until the text is typed again. Also a hit renamed to a name the
# text no longer matches.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-found-below
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Musik/Tiefer"
printf 'x\n' >"$m/Anton.txt"
printf 'x\n' >"$m/Musik/Tiefer/anton tief.txt"
printf 'x\n' >"$m/Musik/Tiefer/anton zwei.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[preload\] '
hits() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | sort | tr '\n' '|'; }
hits_are() { [ "$(hits)" = "$1" ]; }
rename_box_holds() { read_out | grep -qxF "$(printf 'text\t%s\t%s' "$1" "$1")"; }

xdotool type --delay 80 anton
wait_until hits_are "Anton.txt|anton tief.txt|anton zwei.txt|" || fail "typing anton did not find the files below: $(hits)"
select_row "anton tief.txt"
xdotool key F2
wait_until rename_box_holds "anton tief.txt" || fail "F2 opened no rename box on the hit below"
# The name without its extension is selected: the typed text replaces it.
xdotool type --delay 80 "anton unten"
xdotool key Return
wait_until test -f "$m/Musik/Tiefer/anton unten.txt" || fail "the hit below was not renamed: $(ls "$m/Musik/Tiefer" | tr '\n' '|')"
wait_until hits_are "Anton.txt|anton unten.txt|anton zwei.txt|" || fail "the renamed hit below does not show its new name: $(hits)"
wait_until row_selected "anton unten.txt" || fail "the renamed hit below is no longer selected: $(row_states "anton unten.txt")"

xdotool key ctrl+z
wait_until test -f "$m/Musik/Tiefer/anton tief.txt" || fail "Ctrl+Z did not take the rename back: $(ls "$m/Musik/Tiefer" | tr '\n' '|')"
wait_until hits_are "Anton.txt|anton tief.txt|anton zwei.txt|" || fail "the hit below does not show its old name after Ctrl+Z: $(hits)"

# Renamed to a name the text no longer matches: the hit goes, the others stay.
select_row "anton zwei.txt"
xdotool key F2
wait_until rename_box_holds "anton zwei.txt" || fail "F2 opened no rename box on the second hit below"
xdotool type --delay 80 "berta"
xdotool key Return
wait_until test -f "$m/Musik/Tiefer/berta.txt" || fail "the second hit below was not renamed"
wait_until hits_are "Anton.txt|anton tief.txt|" || fail "the hit renamed away still shows, or the others went: $(hits)"
read_out | grep -qF "Suche: anton" || fail "the search text did not stay"

kill -TERM "$pid"
wait_for_end
report
