#!/usr/bin/env bash
# An entry a file action selects in a level before the one with the keys, with the real program:
# a new folder made from the first level's background menu while a folder of it is open two
# levels deep, and a file Ctrl+Z brings back there from a deeper level. The keys go with the
# selection, so F2 renames the new folder and Delete twice trashes the file brought back, not
# the row of the deeper level the keys were on.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display new-entry-keys
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Frei/Innen"
printf 'x\n' >"$m/Frei/Innen/i.txt"
for name in Anton.txt Berta.txt; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
files() { find "$m" -mindepth 1 -printf '%P ' | tr '\n' ' '; }
shown() { box 'list item' "$1" >/dev/null; }
# Into Frei with the keys, its folder Innen open as the next level.
into_frei() {
  press Home
  wait_until row_selected Frei || fail "Home did not select Frei: [$(row_states Frei)]"
  press Right
  wait_until row_selected Innen || fail "Right did not open Frei on Innen"
  wait_until shown i.txt || fail "Innen did not open as the next level"
}

into_frei
# The first level's background, under its last row.
read -r row_x row_y row_w row_h < <(box 'list item' 'Berta.txt')
xdotool mousemove $((row_x + row_w / 2)) $((row_y + row_h + 2)) click 3
wait_until one_popup || fail "a secondary click under Berta.txt opened no background menu"
click_on "menu item" "Neuer Ordner"
wait_until test -d "$m/Neuer Ordner" || fail "the background menu made no new folder: $(files)"
wait_until row_selected "Neuer Ordner" || fail "the new folder is not selected: [$(row_states 'Neuer Ordner')]"
press F2
xdotool type --window "$win" --delay 80 Projekte
press Return
wait_until test -d "$m/Projekte" || fail "F2 after the new folder did not rename it: $(files)"
[ -d "$m/Frei/Innen" ] || fail "F2 after the new folder renamed Innen of the deeper level: $(files)"

# Again from a menu opened anew, Innen under its name.
[ -d "$m/Frei/Innen" ] || mv "$m/Frei/Projekte" "$m/Frei/Innen"
press Escape
wait_menu hidden "after Escape"
second_start
wait_menu shown "at the second start"
focus_menu
press End
wait_until row_selected Berta.txt || fail "End did not select Berta.txt"
press ctrl+x
wait_until clipboard_has x-special/gnome-copied-files || fail "Ctrl+X put no file on the clipboard"
into_frei
press ctrl+v
wait_until test -f "$m/Frei/Berta.txt" || fail "Ctrl+V in Frei did not move Berta.txt there: $(files)"
press ctrl+z
wait_until test -f "$m/Berta.txt" || fail "Ctrl+Z did not bring Berta.txt back: $(files)"
wait_until row_selected Berta.txt || fail "Berta.txt brought back is not selected: [$(row_states Berta.txt)]"
press Delete Delete
wait_until test ! -e "$m/Berta.txt" || fail "Delete twice after Ctrl+Z did not trash Berta.txt: $(files)"
[ -d "$m/Frei/Innen" ] || fail "Delete twice after Ctrl+Z trashed Innen of the deeper level: $(files)"

kill -TERM "$pid"
wait_for_end
report
