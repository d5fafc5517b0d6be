#!/usr/bin/env bash
# Names as long as Linux allows, with the real program: Delete twice puts a 250-byte name of
# two-byte letters into the trash and Ctrl+Z brings it back under that name; a 255-byte name
# copied with Ctrl+C and pasted with Ctrl+V into a folder row's level arrives under its name, and
# pasted again beside it takes a number, its stem making room. Another file of that name dropped
# there from another program is asked about with the name wrapped inside the question, not cut
# at the dialog's edge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip xwininfo
need_python_xlib
own_display long-names
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

times() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
umlauts="$(times ä 123).txt"  # 250 bytes
longest="$(times L 251).txt"  # 255 bytes
m="$work/menu"
mkdir -p "$m/Ziel"
: >"$m/Ziel/vorher.txt"
printf 'ä\n' >"$m/$umlauts"
printf 'L\n' >"$m/$longest"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
trash_files="$XDG_DATA_HOME/Trash/files"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
listed() { row_states "$1" >/dev/null; }
# How many rows lie above the named one.
rows_above() { read_out | awk -F'\t' -v name="$1" '$1 == "list item" { if ($2 == name) { print n + 0; exit } n++ }'; }
# Home, then Down as often as that.
select_row() {
  local below i
  wait_until prints rows_above "$1" || { fail "no row of $(printf '%.20s' "$1")…: $(read_out | cut -c1-40 | tr '\t\n' ' |')"; report; }
  below=$(rows_above "$1")
  press Home
  for ((i = 0; i < below; i++)); do press Down; done
  wait_until row_selected "$1" || fail "Home and Down did not select the row of $(printf '%.20s' "$1")…"
}
refused() { read_out | grep -F 'nicht in den Papierkorb'; }
in_trash() { [ ! -e "$m/$umlauts" ] && [ "$(ls -A "$trash_files" 2>/dev/null | wc -l)" -eq 1 ]; }
back() { [ -f "$m/$umlauts" ] && [ -z "$(ls -A "$trash_files")" ]; }

wait_until listed "$umlauts" || { fail "the 250-byte name has no row"; report; }
select_row "$umlauts"
press Delete Delete
wait_until in_trash || fail "Delete twice did not put the 250-byte name into the trash: $(grep -F 'Papierkorb: ' "$log" | grep -o ': [^:]*$')"
wait_until prints_nothing listed "$umlauts" || fail "the trashed 250-byte name still has a row"
[ -z "$(refused)" ] || fail "the trash was refused: $(refused)"
press ctrl+z
wait_until back || fail "Ctrl+Z did not bring the 250-byte name back: $(ls "$m" | cut -c1-40 | tr '\n' ' ')"
[ "$(cat "$m/$umlauts" 2>/dev/null)" = "ä" ] || fail "what came back is not the trashed file"

wait_until listed "$longest" || { fail "the 255-byte name has no row"; report; }
select_row "$longest"
press ctrl+c
wait_until clipboard_has x-special/gnome-copied-files || fail "Ctrl+C offered no files"
select_row Ziel
press Right
wait_until listed vorher.txt || { fail "Right did not open Ziel"; report; }
press ctrl+v
if wait_until test -f "$m/Ziel/$longest"; then
  [ "$(cat "$m/Ziel/$longest")" = "L" ] || fail "the copy does not hold the file's content"
else
  fail "Ctrl+V did not copy the 255-byte name: $(grep -F 'nicht kopiert' "$log" | grep -o ': [^:]*$')"
fi
[ "$(ls -A "$m/Ziel" | grep -c kvn-tmp)" -eq 0 ] || fail "a temporary copy was left in Ziel"
[ -f "$m/$longest" ] || fail "the copy took the file away"
# Pasted again beside its first copy: the second takes a number, its stem making room for it.
press ctrl+v
numbered="$(times L 249) 2.txt"
wait_until test -f "$m/Ziel/$numbered" \
  || fail "a second Ctrl+V made no numbered copy: $(ls "$m/Ziel" | cut -c1-20,250- | tr '\n' ' ') $(grep -F 'nicht kopiert' "$log" | grep -o ': [^:]*$')"

# A different file of the name dropped from elsewhere onto the level: the copy-or-move question.
printf 'anders\n' >"$work/$longest"
read -r row_x row_y row_w row_h < <(box 'list item' vorher.txt)
read -r win_x win_y < <(window_corner "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((row_x - win_x + 20)) $((row_y - win_y + row_h / 2)) "$work/$longest" \
  >"$work/xdnd.out" 2>&1 || fail "the drop of the 255-byte name was not finished: $(cat "$work/xdnd.out")"
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
if wait_until prints dialog_window; then
  dialog=$(dialog_window)
  read -r _ _ dialog_w dialog_h < <(window_box "$dialog")
  # Ink in a strip of the dialog's picture: "runs height" (ink_rows.py).
  ink() {
    python3 "$tests/x11_grab.py" "$work/dialog.png" "$dialog" 2>/dev/null &&
      python3 "$tests/ink_rows.py" "$work/dialog.png" "$1" 0 "$2" "$dialog_h"
  }
  # The question, the source line, the conflict line, the choice and the buttons: drawn.
  drawn() { [ "$(ink 16 40 | cut -d' ' -f1)" -ge 5 ]; }
  wait_until drawn || fail "the question is not drawn: $(ink 16 40)"
  # Its 16 px padding on the right stays empty.
  [ "$(ink $((dialog_w - 12)) 12 | cut -d' ' -f1)" = 0 ] || fail "the question's text runs to the dialog's right edge"
  xdotool windowactivate --sync "$dialog" 2>/dev/null
  press Escape
  wait_until prints_nothing dialog_window || fail "Escape did not cancel the question"
else
  fail "the drop of another file of the name did not ask"
fi
[ "$(cat "$m/Ziel/$longest")" = "L" ] || fail "the cancelled drop changed the file there"

kill -TERM "$pid"
wait_for_end
report
