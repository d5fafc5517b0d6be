#!/usr/bin/env bash
# A folder and a file inside it, both found by a search through sub-folders, marked, cut and
# pasted into another folder with the real program: the file goes with its folder, and the
# paste says that the folder moved, not that an entry could not be pasted; the cut is used up.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display paste-found-inside
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Akten" "$m/Ziel"
printf 'n\n' >"$m/Akten/Akten-Notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }
files() { find "$m" -mindepth 1 -printf '%P ' 2>/dev/null; }

xdotool type --window "$win" --delay 80 Akten
wait_until reads "2 Treffer" || fail "the search found not the folder and its file: $(labels)"
press Home
wait_until row_selected Akten || fail "Home did not select the folder Akten"
press shift+Down
wait_until row_selected Akten-Notiz.txt || fail "Shift+Down did not mark the file Akten-Notiz.txt"
press ctrl+x
wait_until copied_are "$m/Akten" "$m/Akten/Akten-Notiz.txt" || fail "Ctrl+X cut not both: $(copied | tr '\n' ' ')"
press ctrl+a BackSpace
press End
wait_until row_selected Ziel || fail "End did not select Ziel after the search was cleared"
press Right
press ctrl+v
wait_until reads "„Akten“ nach „Ziel“ verschoben" || fail "the paste does not say Akten moved: $(labels)"
[ -f "$m/Ziel/Akten/Akten-Notiz.txt" ] || fail "Akten did not arrive in Ziel with its file: $(files)"
reads "nicht eingefügt" && fail "the paste says an entry could not be pasted although all arrived: $(labels)"
grep -F "nicht verschoben nach" "$log" && fail "the log says an entry was not moved"
wait_until prints_nothing copied || fail "the cut of what all arrived is still on the clipboard: $(copied | tr '\n' ' ')"

kill -TERM "$pid"
wait_for_end
report
