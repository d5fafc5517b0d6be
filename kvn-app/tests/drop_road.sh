#!/usr/bin/env bash
# Files dragged from another program onto the live menu, end to end: another X client acts as
# an XDND drag source. A drop on a folder row copies into that folder; a name already taken
# there opens the copy-or-move question, whose default answer keeps both; Ctrl+Z takes the
# drop back into the trash. A folder entry dragged onto another folder row asks too. Dragging
# a row within the level reorders it, into the manual order file; Ctrl+Z drops that order
# again, back to the sort mode. Files dropped on a launcher start it with them, after a
# question when it is not trusted.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop
need_python_xlib
. "$tests/tray_support.sh"
window_manager

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop/Ablage" "$desktop/Bilder"
printf 'n\n' >"$desktop/Notiz.txt"
printf 'z\n' >"$desktop/Zettel.txt"
printf 'alt\n' >"$desktop/Ablage/Brief.txt"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\ndrop_action = "copy"\nask_on_file_drop = false\n' >"$config"
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"
src="$work/quelle"
mkdir -p "$src"
printf 'neu\n' >"$src/Brief.txt"
printf 'foto\n' >"$src/Foto.png"

press() { xdotool key --delay 60 "$@"; }
rows_are() { [ "$(row_lines | wc -l)" = "$1" ]; }
row_y() { row_lines | sed -n "${1}p"; }
drag_in() { /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$@" >"$work/xdnd.out" 2>&1; }
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
# Predicates for wait_until, which runs its command again each time ("$(...)" in its
# arguments would be read once, before the first try).
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_gone() { [ -z "$(dialog_window)" ]; }

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
tray activate "$(tray_item 1)"
wait_menu shown || report
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
# Folders first: Ablage, Bilder, Notiz.txt, Zettel.txt.
wait_until rows_are 4 || fail "level 0 shows $(row_lines | wc -l) rows, 4 expected"
ablage_y=$(row_y 1)

# A drop on the folder row copies into that folder, without a question.
drag_in "$ablage_y" "$src/Foto.png" || fail "the drop of Foto.png was not finished: $(cat "$work/xdnd.out")"
wait_until test -f "$desktop/Ablage/Foto.png" || fail "the drop on the folder row copied nothing: $(ls "$desktop/Ablage" | tr '\n' ' ')"
[ -f "$src/Foto.png" ] || fail "a copy took Foto.png away"

# A name taken there asks; Return gives the default answer (copy, keeping both).
drag_in "$ablage_y" "$src/Brief.txt" || fail "the drop of Brief.txt was not finished: $(cat "$work/xdnd.out")"
wait_until dialog_shown || fail "a name conflict opened no copy-or-move question"
dialog=$(dialog_window)
if [ -n "$dialog" ]; then
  # It grows to hold its conflict parts.
  dialog_height() { xwininfo -id "$dialog" | awk '/Height:/{print $NF}'; }
  dialog_grown() { [ "$(dialog_height)" -gt 150 ]; }
  wait_until dialog_grown || fail "the question is $(dialog_height) px high"
  xdotool windowactivate --sync "$dialog" 2>/dev/null
  press Return
  wait_until test -f "$desktop/Ablage/Brief 2.txt" || fail "the default answer did not keep both: $(ls "$desktop/Ablage" | tr '\n' ' ')"
  [ "$(cat "$desktop/Ablage/Brief.txt")" = alt ] || fail "keeping both replaced Brief.txt"
  wait_until dialog_gone || fail "the question stayed open after the answer"
fi

# Ctrl+Z in the menu takes the last drop back: the copy goes to the trash, the old file stays.
wait_menu shown
xdotool windowactivate --sync "$win" 2>/dev/null
press ctrl+z
wait_until test ! -e "$desktop/Ablage/Brief 2.txt" || fail "Ctrl+Z did not take the drop back"
wait_until test -f "$XDG_DATA_HOME/Trash/files/Brief 2.txt" || fail "the copy taken back is not in the trash"
[ "$(cat "$desktop/Ablage/Brief.txt")" = alt ] || fail "the undo touched the file that was there before"

# Dragging Bilder onto the Ablage row inside the menu always asks; Escape cancels.
xdotool mousemove --window "$win" 40 "$(row_y 2)" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$win" 40 $(( $(row_y 2) - step * (($(row_y 2) - ablage_y) / 8) ))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
wait_until dialog_shown || fail "dragging a folder onto a folder row did not ask"
if [ -n "$(dialog_window)" ]; then
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  press Escape
  wait_until dialog_gone || fail "Escape did not cancel the question"
fi
[ -d "$desktop/Bilder" ] && [ ! -e "$desktop/Ablage/Bilder" ] || fail "a cancelled question moved Bilder"

# Dragging Zettel.txt onto the upper part of the Notiz.txt row puts it in front: the manual
# order file holds the new order.
wait_menu shown
xdotool windowactivate --sync "$win" 2>/dev/null
notiz_y=$(row_y 3)
zettel_y=$(row_y 4)
to_y=$((notiz_y - (zettel_y - notiz_y) / 3))
xdotool mousemove --window "$win" 40 "$zettel_y" mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove --window "$win" 40 $(( zettel_y - step * (zettel_y - to_y) / 10 ))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
zettel_first() { tr -d ' \n' <"$orders" 2>/dev/null | grep -qF '"Zettel.txt","Notiz.txt"'; }
wait_until zettel_first || fail "reordering wrote no manual order: $(cat "$orders" 2>/dev/null)"
[ -z "$(dialog_window)" ] || fail "reordering between files asked the copy-or-move question"
press ctrl+z
wait_until bash -c "! grep -qF '\"$desktop\"' '$orders'" || fail "Ctrl+Z kept the manual order: $(cat "$orders")"

# Files dropped on a program launcher open with it: a trusted one (executable, ours) starts at
# once with the files as its arguments; an untrusted one asks first, and "start anyway" starts
# it. The stub writes its argument vector, one per line after their count.
printf 'eins\n' >"$src/Mit Leerzeichen.txt"
stub="$work/stub-program"
printf '#!/bin/sh\nout="$1"; shift\n{ echo "$#"; for a in "$@"; do printf "%%s\\n" "$a"; done; } >"$out.tmp" && mv "$out.tmp" "$out"\n' >"$stub"
chmod +x "$stub"
launcher() {  # file, name, output
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %s %%F\n' "$2" "$stub" "$3" >"$desktop/$1"
}
launcher Ansehen.desktop Ansehen "$work/args-trusted"
chmod +x "$desktop/Ansehen.desktop"
launcher Fremd.desktop Fremd "$work/args-untrusted"
launcher_window() { xdotool search --onlyvisible --name '^Unbekannter Programmstarter$' 2>/dev/null | head -n1; }
launcher_shown() { [ -n "$(launcher_window)" ]; }
expected_args=$(printf '2\n%s\n%s' "$src/Foto.png" "$src/Mit Leerzeichen.txt")
wait_menu shown
# Folders first, then Ansehen, Fremd, Notiz.txt, Zettel.txt.
wait_until rows_are 6 || fail "the launchers did not come into the level: $(row_lines | wc -l) rows"
drag_in "$(row_y 3)" "$src/Foto.png" "$src/Mit Leerzeichen.txt" || fail "the drop on Ansehen was not finished: $(cat "$work/xdnd.out")"
wait_until test -f "$work/args-trusted" || fail "the trusted launcher did not start"
[ "$(cat "$work/args-trusted" 2>/dev/null)" = "$expected_args" ] ||
  fail "the trusted launcher got: $(cat "$work/args-trusted" 2>/dev/null | tr '\n' '|')"
[ -z "$(launcher_window)" ] || fail "a trusted launcher asked"
[ ! -e "$desktop/Foto.png" ] || fail "a drop on a launcher copied the file into the folder"

wait_menu shown
drag_in "$(row_y 4)" "$src/Foto.png" "$src/Mit Leerzeichen.txt" || fail "the drop on Fremd was not finished: $(cat "$work/xdnd.out")"
wait_until launcher_shown || fail "an untrusted launcher did not ask"
[ ! -e "$work/args-untrusted" ] || fail "an untrusted launcher started before the answer"
question=$(launcher_window)
if [ -n "$question" ]; then
  xdotool windowactivate --sync "$question" 2>/dev/null
  press Tab Tab space  # from "cancel" over "mark trusted" to "start anyway"
  wait_until test -f "$work/args-untrusted" || fail "\"start anyway\" did not start the launcher"
  [ "$(cat "$work/args-untrusted" 2>/dev/null)" = "$expected_args" ] ||
    fail "the untrusted launcher got: $(cat "$work/args-untrusted" 2>/dev/null | tr '\n' '|')"
  [ ! -x "$desktop/Fremd.desktop" ] || fail "\"start anyway\" marked the launcher trusted"
fi

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
