#!/usr/bin/env bash
# File actions in a live menu, end to end: F2 renames an entry in place, Delete pressed twice
# moves it to the trash and Ctrl+Z brings it back.
# The level shows each change without being opened again, and the manual order and the usage
# count follow the renamed entry.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop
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

wait_until() {
  local end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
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

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
