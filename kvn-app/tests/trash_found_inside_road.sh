#!/usr/bin/env bash
# A folder and a file inside it, both found by a search through sub-folders and marked, moved
# to the trash with the real program: the file goes with its folder, the notice offers the
# undo, and Ctrl+Z brings the folder back with the file, not an older step.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display trash-found-inside
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Akten"
printf 'n\n' >"$m/Akten/Akten-Notiz.txt"
printf 'b\n' >"$m/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
trash="$XDG_DATA_HOME/Trash"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }
files() { find "$m" "$trash" -mindepth 1 -printf '%P ' 2>/dev/null; }

# An older step that a wrong Ctrl+Z would take back.
press End
wait_until row_selected Berta.txt || fail "End did not select Berta.txt"
press F2 ctrl+a
xdotool type --window "$win" --delay 80 Bruno.txt
press Return
wait_until test -f "$m/Bruno.txt" || fail "F2 did not rename Berta.txt: $(files)"

xdotool type --window "$win" --delay 80 Akten
wait_until reads "2 Treffer" || fail "the search found not the folder and its file: $(labels)"
press Home
wait_until row_selected Akten || fail "Home did not select the folder Akten"
press shift+Down
wait_until row_selected Akten-Notiz.txt || fail "Shift+Down did not mark the file Akten-Notiz.txt"
press Delete
wait_until reads "2 Einträge in den Papierkorb? Taste noch einmal drücken" || fail "Delete asked nothing: $(labels)"
press Delete
wait_until test ! -e "$m/Akten" || fail "Delete twice did not move Akten to the trash: $(files)"
wait_until reads "2 Einträge liegen im Papierkorb · Rückgängig" || fail "the move to the trash offers no undo: $(labels)"

press ctrl+z
wait_until test -f "$m/Akten/Akten-Notiz.txt" ||
  fail "Ctrl+Z did not bring Akten back with its file: $(files)"
[ -f "$m/Bruno.txt" ] || fail "Ctrl+Z after the trash took back the older rename instead: $(files)"

kill -TERM "$pid"
wait_for_end
report
