#!/usr/bin/env bash
# A screen reader follows the row the arrow keys select in the menu, in the first level and in
# a sub-level, as it follows a focused element: the row takes the focus (the keys stay with the
# menu), and the row it left gives it up; a rename field and F6's notice action take it and
# give it back, and a search's result has it under its own name.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display row-focus-reader
window_manager
own_session_bus
listen_to_focus

m="$work/menu"
mkdir -p "$m/Ordner"
: >"$m/Anton.txt"
: >"$m/Berta.txt"
: >"$m/Ordner/Innen.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

press() { xdotool key --window "$win" --delay 80 "$@"; }
row_focused() { row_states "$1" | grep -qw focused; }
trashed='„Berta\.txt“ liegt im Papierkorb'
notice_read() { read_out | grep -q "^push button	$trashed"; }
last_focus_starts() { last_focused | grep -q "^$1"; }
last_focused_is() { [ "$(last_focused)" = "$(printf 'list item\t%s' "$1")" ]; }
# After the keys: the row is the last element that took the focus and says it is focused.
focus_on() {
  wait_until last_focused_is "$1" ||
    fail "$2 selected $1, but a screen reader was last told of: $(last_focused | tr '\t' ' ')"
  row_focused "$1" || fail "$2 selected $1, but it reads: $(row_states "$1")"
}

start_with_menu
press Down
focus_on Ordner "Down"
press Down
focus_on Anton.txt "Down"
row_focused Ordner && fail "Ordner stays focused after the next Down"
press Up Right
focus_on Innen.txt "Right into the folder"
# The same row number in the first level is another element.
press Left
focus_on Ordner "Left"
row_focused Innen.txt && fail "Innen.txt stays focused after Left"

# A rename field has the focus while it is open, the row again after it.
press F2
wait_until last_focus_starts "text	Ordner" ||
  fail "F2 opened a rename field, but a screen reader was last told of: $(last_focused | tr '\t' ' ')"
row_focused Ordner && fail "Ordner says it is focused while its rename field has the keys"
press Escape
focus_on Ordner "Escape in the rename field"
# A search's first result, in the row that showed another entry a moment ago.
xdotool type --window "$win" --delay 80 an
focus_on Anton.txt "Typing an"
press Escape

select_row Berta.txt
focus_on Berta.txt "Down"
press Delete Delete
wait_until test ! -e "$m/Berta.txt" || fail "Delete twice did not move Berta.txt to the trash"
wait_until notice_read || fail "no notice of the trash is read: $(read_out | cut -f1,2 | tr '\t\n' ' |')"
press F6
wait_until last_focus_starts "push button	$trashed" ||
  fail "F6 moved the keys to the notice's action, but a screen reader was last told of: $(last_focused | tr '\t' ' ')"
press F6
# Back on the rows: on the selected one, or on the list while none is.
wait_until last_focus_starts "list" ||
  fail "F6 moved the keys back to the rows, but a screen reader was last told of: $(last_focused | tr '\t' ' ')"

kill -TERM "$pid"
wait_for_end
report
