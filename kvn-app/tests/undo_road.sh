#!/usr/bin/env bash
# Ctrl+Z as a keyboard user leans on it, with the real program: the entry a rename or a move to
# the trash brought back is the row_selected row again, so the next F2 or Delete acts on it; an
# undo whose copy the trash refuses says so, leaves the copy and keeps its step, which a later
# Ctrl+Z takes back; so does an undo of a move whose former folder is gone. An undo of a copy
# leaves what took the copy's name since.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display undo
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anton Berta Cäsar; do printf 'x\n' >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
trash="$XDG_DATA_HOME/Trash"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
files() { ls "$m" | tr '\n' ' '; }

# A rename taken back: the old name is selected, and F2 renames it again.
press Down Down
wait_until row_selected Berta.txt || fail "Down Down did not select Berta.txt"
press F2
xdotool type --window "$win" --delay 80 Bernd
press Return
wait_until test -f "$m/Bernd.txt" || fail "F2 did not rename Berta.txt: $(files)"
press ctrl+z
wait_until test -f "$m/Berta.txt" || fail "Ctrl+Z did not take the rename back: $(files)"
wait_until row_selected Berta.txt || fail "after Ctrl+Z of the rename Berta.txt is not selected: $(row_states Berta.txt)"
press F2
xdotool type --window "$win" --delay 80 Bruno
press Return
wait_until test -f "$m/Bruno.txt" || fail "F2 right after the undo renamed nothing: $(files)"

# A move to the trash taken back: the entry is selected, and Delete twice trashes it again.
press End
wait_until row_selected Cäsar.txt || fail "End did not select Cäsar.txt"
press Delete Delete
wait_until test ! -e "$m/Cäsar.txt" || fail "Delete twice did not move Cäsar.txt to the trash"
press ctrl+z
wait_until test -f "$m/Cäsar.txt" || fail "Ctrl+Z did not bring Cäsar.txt back"
wait_until row_selected Cäsar.txt || fail "after Ctrl+Z of the trash Cäsar.txt is not selected: $(row_states Cäsar.txt)"
press Delete Delete
wait_until test ! -e "$m/Cäsar.txt" || fail "Delete twice right after the undo trashed nothing: $(files)"

# A copy whose undo the trash refuses (a plain file where the trash folder belongs).
press Home
wait_until row_selected Anton.txt || fail "Home did not select Anton.txt"
press ctrl+c
wait_until clipboard_has text/uri-list || fail "Ctrl+C put no file on the clipboard"
press ctrl+v
wait_until test -f "$m/Anton 2.txt" || fail "Ctrl+V made no copy: $(files)"
rm -rf "$trash"
: >"$trash"
press ctrl+z
wait_until reads "„Anton 2.txt“ konnte nicht in den Papierkorb" || fail "the refused undo of the copy says nothing"
[ -f "$m/Anton 2.txt" ] || fail "the copy the trash refused is gone"
rm -f "$trash"
press ctrl+z
wait_until test ! -e "$m/Anton 2.txt" || fail "a second Ctrl+Z did not take the copy back: $(files)"
[ -f "$trash/files/Anton 2.txt" ] || fail "the copy taken back is not in the trash"

# A copy deleted from outside and a new file made under its name: Ctrl+Z leaves the new file.
press ctrl+v
wait_until test -f "$m/Anton 2.txt" || fail "Ctrl+V made no second copy: $(files)"
rm "$m/Anton 2.txt"
printf 'neu\n' >"$m/Anton 2.txt"
press ctrl+z
wait_until reads "Inzwischen geändert, nicht zurückgenommen" || fail "Ctrl+Z over a new file under the copy's name says nothing"
[ "$(cat "$m/Anton 2.txt" 2>/dev/null)" = neu ] || fail "Ctrl+Z of the copy took the new file under its name: $(files)"

# A move whose way back is gone: the folder it came from deleted from outside. Ctrl+Z says
# that the entry did not come back and keeps the step, which works once the folder is back.
mkdir -p "$m/Quelle" "$m/Ziel"
printf 'q\n' >"$m/Quelle/wandert.txt"
printf 'z\n' >"$m/Ziel/da.txt"
press Home
wait_until row_selected Quelle || fail "Home did not select the new folder Quelle"
press Right
wait_until row_selected wandert.txt || fail "Right did not open Quelle on wandert.txt"
press ctrl+x
wait_until clipboard_has text/uri-list || fail "Ctrl+X put no file on the clipboard"
press Left Down
wait_until row_selected Ziel || fail "Down did not select Ziel"
press Right
wait_until row_selected da.txt || fail "Right did not open Ziel on da.txt"
press ctrl+v
wait_until test -f "$m/Ziel/wandert.txt" || fail "Ctrl+V did not move wandert.txt into Ziel"
rm -rf "$m/Quelle"
press ctrl+z
wait_until reads "1 Eintrag nicht zurückgenommen" || fail "the failed undo of the move says nothing: $(read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|')"
grep -q "wandert.txt nicht zurückverschoben nach $m/Quelle/wandert.txt: " "$log" || fail "the failed move back is not logged"
[ -f "$m/Ziel/wandert.txt" ] || fail "the entry that could not go back is gone"
mkdir "$m/Quelle"
press ctrl+z
wait_until test -f "$m/Quelle/wandert.txt" || fail "Ctrl+Z with the folder back did not move wandert.txt back"

kill -TERM "$pid"
wait_for_end
report
