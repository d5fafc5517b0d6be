#!/usr/bin/env bash
# Ctrl+Z pressed while an undo or a paste is still running, with the real program: it waits
# for it. A folder renamed in the menu and then moved onto another file system: a Ctrl+Z during
# the move takes back the move, once it has ended, and not the rename under its feet; two quick
# Ctrl+Z bring it back whole and under its old name, although its copy back takes a while.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
other_file_system_folder
own_display undo-in-a-row
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
fremd="$other_folder"
mkdir -p "$m/Ziel" "$fremd/Mappe"
printf 'z\n' >"$m/Ziel/da.txt"
# Enough files that moving them back takes longer than the second key press.
for i in $(seq 1 4000); do printf '%s\n' "$i" >"$fremd/Mappe/Datei $i"; done
ln -s "$fremd" "$m/Fremd"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
files_in() { find "$1" -type f 2>/dev/null | wc -l; }
state() { echo "Fremd: $(ls "$fremd" | tr '\n' ' ')($(files_in "$fremd") files), Ziel: $(ls "$m/Ziel" | tr '\n' ' ')($(files_in "$m/Ziel") files)"; }
moved_over() { [ "$(files_in "$m/Ziel/Neu")" -eq 4000 ] && [ ! -e "$fremd/Neu" ]; }
all_back() { [ "$(files_in "$fremd/Mappe")" -eq 4000 ] && [ ! -e "$fremd/Neu" ] && [ ! -e "$m/Ziel/Neu" ]; }

# Mappe renamed to Neu in place, then cut and pasted into Ziel on the other file system.
cut_and_paste() {
  press ctrl+x
  wait_until clipboard_has text/uri-list || fail "Ctrl+X put no folder on the clipboard"
  press Left Down
  wait_until row_selected Ziel || fail "Down did not select Ziel"
  press Right
  wait_until row_selected da.txt || fail "Right did not open Ziel on da.txt"
  press ctrl+v "$@"
}
press Home
wait_until row_selected Fremd || fail "Home did not select Fremd"
press Right
wait_until row_selected Mappe || fail "Right did not open Fremd on Mappe"
press F2
xdotool type --window "$win" --delay 80 Neu
press Return
wait_until test -d "$fremd/Neu" || fail "F2 did not rename Mappe: $(state)"

# Ctrl+Z while the move still runs.
cut_and_paste ctrl+z
paste_undone() { grep -qE 'Verschoben: .*/Ziel/Neu$' "$log" && [ "$(files_in "$fremd/Neu")" -eq 4000 ] && [ ! -e "$fremd/Mappe" ] && [ ! -e "$m/Ziel/Neu" ]; }
wait_until paste_undone || fail "Ctrl+Z during the paste did not take back the paste alone: $(state)"
grep -E 'nicht (verschoben|zurück)' "$log" && fail "the paste or its undo failed"

press Left Home
wait_until row_selected Fremd || fail "Home did not select Fremd again"
press Right
wait_until row_selected Neu || fail "Right did not open Fremd on Neu"
cut_and_paste
wait_until moved_over || fail "Ctrl+V did not move Neu into Ziel: $(state)"

# Both steps taken back with two quick presses.
press ctrl+z ctrl+z
wait_until all_back || fail "two Ctrl+Z did not bring Mappe back whole: $(state)"
grep -E 'nicht zurück(verschoben|genommen)' "$log" && fail "an undo of the two failed"

kill -TERM "$pid"
wait_for_end
report
