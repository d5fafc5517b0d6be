#!/usr/bin/env bash
# Drops from programs that drag with "move", as Qt's text fields and item views do by default
# and deleting what they dragged when the target says it moved it, with the real program: the
# menu tells them it copied, for it stores what it takes itself, and often only after a
# question. An address dragged out of an editor opens the link dialog and stays in the
# editor; a file whose drop is cancelled in the copy-or-move question stays with the program
# it came from; a file the question moves is moved by the menu alone.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
. "$tests/link_support.sh"
own_display drop-told-copy
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
src="$work/quelle"
mkdir -p "$m" "$src"
printf 'alt\n' >"$m/Brief.txt"
printf 'alt\n' >"$m/Liste.txt"
printf 'neu\n' >"$src/Brief.txt"
printf 'neu\n' >"$src/Liste.txt"
cat >"$config" <<TOML
root = "$m"
language = "de"
drop_action = "copy"
ask_on_file_drop = false
close_on_focus_lost = false
close_delay_ms = 600000
TOML

question() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
question_shown() { [ -n "$(question)" ]; }
question_hidden() { [ -z "$(question)" ]; }
drag_in() { /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 "$@" --action=move >"$work/xdnd.out" 2>&1; }
told_copy() {  # what was dropped
  grep -qx 'told: copy' "$work/xdnd.out" ||
    fail "the menu told the program dragging $1 '$(sed -n 's/^told: //p' "$work/xdnd.out")', not copy: it deletes what it dragged ($(tr '\n' ' ' <"$work/xdnd.out"))"
}
# Answers the open copy-or-move question: Escape, or the button named.
answer() {
  wait_until question_shown || { fail "the drop of $2 asked no question"; return; }
  xdotool windowactivate --sync "$(question)" 2>/dev/null
  if [ "$1" = Escape ]; then press Escape
  else /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "$1" || fail "no button $1 to press"; fi
  wait_until question_hidden || fail "the question stayed open after $1"
}

start_with_menu

drag_in --type="text/plain;charset=utf-8" "http://seite.example/artikel" ||
  fail "the drop of an address as text: $(cat "$work/xdnd.out")"
told_copy "an address"
wait_until dialog_shown || fail "the address dropped opened no link dialog"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Escape
wait_until dialog_hidden || fail "Escape did not close the link dialog"

drag_in "$src/Brief.txt" || fail "the drop of Brief.txt: $(cat "$work/xdnd.out")"
told_copy "a file asked about"
answer Escape Brief.txt
[ "$(cat "$m/Brief.txt")" = alt ] && [ "$(ls "$m" | wc -l)" -eq 2 ] ||
  fail "a cancelled question changed the menu's folder: $(ls "$m" | tr '\n' ' ')"
[ -f "$src/Brief.txt" ] || fail "a cancelled drop took Brief.txt away"

wait_menu shown "after the cancelled question" || report
drag_in "$src/Liste.txt" || fail "the drop of Liste.txt: $(cat "$work/xdnd.out")"
told_copy "a file then moved"
answer Verschieben Liste.txt
wait_until test -f "$m/Liste 2.txt" || fail "Move in the question moved nothing: $(ls "$m" | tr '\n' ' ')"
wait_until test ! -e "$src/Liste.txt" || fail "Move in the question left Liste.txt where it was"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
