#!/usr/bin/env bash
# File actions in a live menu, end to end: F2 renames an entry in place, Delete pressed twice
# moves it to the trash and Ctrl+Z brings it back; Ctrl+V pastes what another program put on
# the clipboard (copied or cut, as file managers and as plain URI lists offer it); the app menu
# of the level's footer makes a new folder.
# The level shows each change without being opened again, and the manual order and the usage
# count follow the renamed entry.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop xclip
. "$tests/tray_support.sh"
window_manager

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
for name in Alpha.txt Beta.txt Gamma.txt; do printf 'x\n' >"$desktop/$name"; done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\n' >"$config"
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"
counts="$XDG_CONFIG_HOME/korvelin/haeufigkeit.toml"
printf '"%s" = ["Gamma.txt", "Alpha.txt", "Beta.txt"]\n' "$desktop" >"$orders"
printf '"%s" = 3\n' "$desktop/Gamma.txt" >"$counts"

press() { xdotool key --delay 60 "$@"; }
# The count of text rows in level 0, under its header and above its footer.
rows() {
  height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/row_bands.py" "$work/menu.png" 30 $((level_width - 10)) 40 $((height - 30)) | head -n1
}
rows_are() { [ "$(rows)" = "$1" ]; }
renamed() { [ -f "$desktop/Omega.txt" ] && [ ! -e "$desktop/Gamma.txt" ]; }
order_follows() { grep -q '"Omega.txt"' "$orders" && ! grep -q 'Gamma' "$orders"; }
count_follows() { grep -qF "$desktop/Omega.txt\" = 3" "$counts"; }
trashed() { [ ! -e "$desktop/Omega.txt" ] && [ -f "$XDG_DATA_HOME/Trash/files/Omega.txt" ]; }
back() { [ -f "$desktop/Omega.txt" ] && [ ! -e "$XDG_DATA_HOME/Trash/info/Omega.txt.trashinfo" ]; }

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
tray activate "$(tray_item 1)"
wait_menu shown || report
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
wait_until rows_are 3 || fail "level 0 shows $(rows) rows, 3 expected"

# F2 on the first entry (Gamma.txt by the manual order): its name without the extension is
# selected, typing replaces it, Return renames.
press Down F2
xdotool type --delay 60 Omega
press Return
wait_until renamed || fail "F2 and typing did not rename Gamma.txt to Omega.txt: $(ls "$desktop" | tr '\n' ' ')"
wait_until order_follows || fail "the manual order did not follow the rename: $(cat "$orders")"
wait_until count_follows || fail "the usage count did not follow the rename: $(cat "$counts")"
rows_are 3 || fail "after the rename level 0 shows $(rows) rows"

# The renamed entry stays selected: Delete asks, Delete again moves it to the trash.
press Delete Delete
wait_until trashed || fail "Delete twice did not move Omega.txt to the trash"
wait_until rows_are 2 || fail "the trashed entry is still shown: $(rows) rows"

# Ctrl+Z takes it back out of the trash.
press ctrl+z
wait_until back || fail "Ctrl+Z did not bring Omega.txt back from the trash"
wait_until rows_are 3 || fail "the entry back from the trash is not shown: $(rows) rows"

# Another program owns the clipboard: xclip serves one target in the foreground until the
# selection is taken from it or given up.
src="$work/quelle"
mkdir -p "$src"
printf 'eins\n' >"$src/Eins.txt"
printf 'zwei\n' >"$src/Zwei.txt"
clip=""
offer() {
  # The last owner ends before the next one takes the clipboard.
  [ -n "$clip" ] && kill "$clip" 2>/dev/null && wait "$clip" 2>/dev/null
  printf '%s' "$2" | xclip -quiet -selection clipboard -t "$1" -i >/dev/null 2>&1 &
  clip=$!
  wait_until clipboard_has "$1" || fail "xclip does not offer $1"
}
clipboard_empty() {
  clipboard_out TARGETS >/dev/null 2>&1
  [ "$?" -eq 1 ]
}
both_at() { [ -f "$1/Eins.txt" ] && [ -f "$1/Zwei.txt" ]; }
neither_at() { [ ! -e "$1/Eins.txt" ] && [ ! -e "$1/Zwei.txt" ]; }
copied_back_to_trash() { neither_at "$desktop" && [ -f "$XDG_DATA_HOME/Trash/files/Eins.txt" ]; }

# Copied in a file manager: Ctrl+V copies, Ctrl+Z takes the copies back into the trash.
offer x-special/gnome-copied-files "$(printf 'copy\nfile://%s\nfile://%s' "$src/Eins.txt" "$src/Zwei.txt")"
press ctrl+v
wait_until both_at "$desktop" || fail "Ctrl+V did not copy the clipboard's files: $(ls "$desktop" | tr '\n' ' ')"
both_at "$src" || fail "a copy took the files away from $src"
wait_until rows_are 5 || fail "the pasted copies are not shown: $(rows) rows"
press ctrl+z
wait_until copied_back_to_trash || fail "Ctrl+Z did not take the copies back: $(ls "$desktop" | tr '\n' ' ')"
wait_until rows_are 3 || fail "the copies taken back are still shown: $(rows) rows"

# Cut: the files move, and the clipboard is given up so that they are not moved twice.
offer x-special/gnome-copied-files "$(printf 'cut\nfile://%s\nfile://%s' "$src/Eins.txt" "$src/Zwei.txt")"
press ctrl+v
wait_until both_at "$desktop" || fail "Ctrl+V did not move the cut files: $(ls "$desktop" | tr '\n' ' ')"
neither_at "$src" || fail "the cut files are still in $src"
wait_until clipboard_empty || fail "the clipboard was not given up after the cut"
wait_until rows_are 5 || fail "the moved files are not shown: $(rows) rows"
press ctrl+z
wait_until both_at "$src" || fail "Ctrl+Z did not move the files back: $(ls "$src" | tr '\n' ' ')"
wait_until rows_are 3 || fail "the files moved back are still shown: $(rows) rows"

# A plain URI list is a copy.
offer text/uri-list "$(printf 'file://%s\r\n' "$src/Eins.txt")"
press ctrl+v
wait_until test -f "$desktop/Eins.txt" || fail "Ctrl+V did not copy a text/uri-list file"
[ -f "$src/Eins.txt" ] || fail "a text/uri-list paste moved the file"
wait_until rows_are 4 || fail "the pasted file is not shown: $(rows) rows"
kill "$clip" 2>/dev/null

# A right click on the footer opens the app menu of that part; its first row makes a new
# folder in the level.
app_menu_shown() { [ "$(xdotool search --onlyvisible --name '^Korvelin$' | wc -l)" -ge 2 ]; }
height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
xdotool mousemove --window "$win" 40 $((height - 10)) click 3
wait_until app_menu_shown || fail "a right click on the footer opened no app menu"
wait_popup_keys "the footer's app menu" app_menu_window
press Down Return
wait_until test -d "$desktop/Neuer Ordner" || fail "the app menu made no new folder: $(ls "$desktop" | tr '\n' ' ')"
# The pointer goes on from the footer to the first row: resting there it would show the new
# folder's notice in a tooltip over the level, whose lines the count takes for a row.
first_row=$(python3 "$tests/row_bands.py" "$work/menu.png" 30 $((level_width - 10)) 40 $((height - 30)) | sed -n 2p)
xdotool mousemove --window "$win" 40 "${first_row:-56}"
wait_until no_tooltip || fail "a tooltip stays over the level: $(window_box "$(tooltip_window)")"
wait_until rows_are 5 || fail "the new folder is not shown: $(rows) rows"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
