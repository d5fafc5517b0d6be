#!/usr/bin/env bash
# Ctrl+Z after Ctrl+X and Ctrl+V moves back what was moved, not whatever carries its name by
# then: a file deleted from outside and made anew under its name stays, and the menu says
# so. A folder moved is still that folder when its contents changed since, and goes back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display undo-move-replaced
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Quelle/Mappe" "$m/Ziel"
printf 'q\n' >"$m/Quelle/wandert.txt"
printf 'z\n' >"$m/Ziel/da.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }
# Cuts the entry of Quelle, pastes it into Ziel, and leaves the keys in Ziel.
move_to_ziel() {
  select_row Quelle || report
  press Right
  wait_until row_selected Mappe || fail "Right did not open Quelle"
  select_row "$1" || report
  press ctrl+x
  wait_until clipboard_has text/uri-list || fail "Ctrl+X put no file on the clipboard"
  press Left Down
  wait_until row_selected Ziel || fail "Down did not select Ziel"
  press Right
  wait_until row_selected da.txt || fail "Right did not open Ziel on da.txt"
  press ctrl+v
  wait_until test -e "$m/Ziel/$1" || { fail "Ctrl+V did not move $1 into Ziel"; report; }
}

# The folder, with a file put into it since: still the folder that was moved.
move_to_ziel Mappe
printf 'n\n' >"$m/Ziel/Mappe/neu.txt"
press ctrl+z
wait_until test -d "$m/Quelle/Mappe" || fail "Ctrl+Z did not move the folder back: $(labels)"
[ -f "$m/Quelle/Mappe/neu.txt" ] || fail "the folder came back without the file put into it"
press Left

# The file, deleted from outside and made anew under its name.
move_to_ziel wandert.txt
rm "$m/Ziel/wandert.txt"
printf 'neu\n' >"$m/Ziel/wandert.txt"
press ctrl+z
wait_until reads "Inzwischen geändert, nicht zurückgenommen" ||
  fail "Ctrl+Z over a new file under the moved name says nothing: $(labels)"
[ "$(cat "$m/Ziel/wandert.txt" 2>/dev/null)" = neu ] || fail "Ctrl+Z of the move took the new file from Ziel"
[ ! -e "$m/Quelle/wandert.txt" ] || fail "Ctrl+Z moved the new file back as wandert.txt"

kill -TERM "$pid"
wait_for_end
report
