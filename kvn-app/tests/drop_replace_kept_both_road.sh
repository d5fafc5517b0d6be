#!/usr/bin/env bash
# "Replace" in the copy-or-move question where a file meets a folder of its name, with the real
# program: neither replaces the other, the dropped item arrives under the next number, and
# Ctrl+Z takes back that drop, not the one before it: a copied file goes to the trash, a moved
# folder goes back where it was.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display drop-replace-kept-both
window_manager
own_session_bus
listen_to_focus

m="$work/menu"
mkdir -p "$m/Ablage/Fotos"
printf 'bild\n' >"$m/Ablage/Fotos/a.txt"
printf 'datei\n' >"$m/Ablage/Mappe"
src="$work/quelle"
mkdir -p "$src/Mappe"
printf 'foto\n' >"$src/Fotos"
printf 'z\n' >"$src/Zettel.txt"
printf 'm\n' >"$src/Mappe/m.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\ndrop_action = "copy"\nask_on_file_drop = false\n' \
  "$m" >"$config"
trash="$XDG_DATA_HOME/Trash/files"
press() { xdotool key --delay 60 "$@"; }
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_gone() { [ -z "$(dialog_window)" ]; }
on_list() { last_focused | grep -q '^combo box'; }
focus_events() { wc -l <"$work/focused" 2>/dev/null || echo 0; }
focus_moved_since() { [ "$(focus_events)" -gt "$1" ]; }
drop_on_ablage() {
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$1" >"$work/xdnd.out" 2>&1 ||
    fail "the drop of $1 was not finished: $(cat "$work/xdnd.out")"
}
# Answers the open question with the button named, "Ersetzen" chosen for the taken name.
answer_replacing() {
  wait_until dialog_shown || { fail "the taken name asked nothing"; report; }
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  for _ in 1 2 3 4 5 6; do
    on_list && break
    seen=$(focus_events)
    press Tab
    wait_until focus_moved_since "$seen"
  done
  on_list || fail "Tab did not reach the choice list: $(last_focused)"
  press Down
  wait_until read_out_has "text		Ersetzen" || fail "Down did not choose \"Ersetzen\""
  click_on "push button" "$1"
  wait_until dialog_gone || fail "the question stayed open after $1"
}
undo_in_menu() {
  wait_menu shown
  focus_menu
  press ctrl+z
}

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')

# An earlier drop, the one before on the undo list.
drop_on_ablage "$src/Zettel.txt"
wait_until test -f "$m/Ablage/Zettel.txt" || fail "the first drop copied nothing"

# A file onto a folder of its name: copied beside it.
drop_on_ablage "$src/Fotos"
answer_replacing Kopieren
wait_until test -f "$m/Ablage/Fotos 2" || fail "the file did not arrive beside the folder: $(ls "$m/Ablage" | tr '\n' '|')"
[ -f "$m/Ablage/Fotos/a.txt" ] || fail "the folder Fotos lost its content"
undo_in_menu
wait_until test ! -e "$m/Ablage/Fotos 2" || fail "Ctrl+Z left the copy Fotos 2 in the folder"
[ -f "$trash/Fotos 2" ] || fail "the copy taken back is not in the trash"
[ -f "$m/Ablage/Zettel.txt" ] || fail "Ctrl+Z took back the drop before, Zettel.txt"

# A folder onto a file of its name: moved beside it, and back.
drop_on_ablage "$src/Mappe"
answer_replacing Verschieben
wait_until test -f "$m/Ablage/Mappe 2/m.txt" || fail "the folder did not arrive beside the file: $(ls "$m/Ablage" | tr '\n' '|')"
[ "$(cat "$m/Ablage/Mappe")" = datei ] || fail "the file Mappe was changed"
undo_in_menu
wait_until test -f "$src/Mappe/m.txt" || fail "Ctrl+Z did not move the folder Mappe back"
[ ! -e "$m/Ablage/Mappe 2" ] || fail "Ctrl+Z left Mappe 2 in the folder"
[ -f "$m/Ablage/Zettel.txt" ] || fail "Ctrl+Z took back Zettel.txt instead of the move"

kill -TERM "$pid"
wait_for_end
report
