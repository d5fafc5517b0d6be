#!/usr/bin/env bash
# Deeper levels show their titles whole with the real program: a folder "Programme 300" and a
# link "Dokumente (Link)" to a folder hold only short names, yet each level opened from them is
# as wide as its header needs, so the title drawn in it ends in its last letter, not in the dots
# of an ellipsis. Opened, left and opened again in another order; then the same in the menu of
# another folder opened from its own tray icon. The test runs its own display, window manager,
# session bus and tray watcher. With KVN_PICTURE_DIR set, the pictures are kept there.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
. "$tests/tray_support.sh"
window_manager

menu_folder="$work/menu"
mkdir -p "$menu_folder/Programme 300" "$work/elsewhere/Dokumente"
for name in eins zwei drei; do
  printf 'x\n' >"$menu_folder/Programme 300/$name.txt"
  printf 'x\n' >"$work/elsewhere/Dokumente/$name.txt"
done
ln -s "$work/elsewhere/Dokumente" "$menu_folder/Dokumente (Link)"
printf 'x\n' >"$menu_folder/Brief.txt"
other_folder="$work/Ablage"
mkdir -p "$other_folder/Documents"
for name in eins zwei; do printf 'x\n' >"$other_folder/Documents/$name.txt"; done
# Only keys change the menu here: it never closes by itself.
cat >"$config" <<TOML
root = "$menu_folder"
language = "de"
close_delay_ms = 600000
close_on_focus_lost = false
other_roots = [{ path = "$other_folder", tray_icon = true }]
TOML

width() { xwininfo -id "$win" | awk '/^  Width:/ {print $2}'; }
press() { xdotool key --window "$win" --delay 60 "$@"; }

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 2
# The tray item whose tool tip names the menu ("KVN" or "KVN – Ablage").
item_of() {
  local n name
  for n in 1 2; do
    name=$(tray_item "$n")
    [ "$(tray title "$name" | sed -n 2p)" = "$1" ] && { echo "$name"; return 0; }
  done
  fail "no tray item \"$1\""
  report
}
main_item=$(item_of KVN)
other_item=$(item_of "KVN – Ablage")
tray activate "$main_item"
wait_menu shown || report
focus_menu
one_level=$(width)

# The title of the deeper level, which stands right of level 0: "title LEFT RIGHT TALL" between
# the search button and the open-folder button of its header, in $work/title.
read_title() {
  local now
  now=$(width)
  [ "$now" -gt "$one_level" ] || return 1
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/title_end.py" "$work/menu.png" $((one_level + 40)) $((now - 41)) >"$work/title"
  [ -s "$work/title" ]
}
# Whole: the ink ends in a letter or a bracket. Another level's: its ink spans other columns
# than the title read before.
whole_title() {
  read_title && [ "$(cut -d' ' -f4 "$work/title")" -ge 5 ] && [ "$(cut -d' ' -f2-3 "$work/title")" != "$shown_before" ]
}
shown_before=""

# Opens the deeper level of the selected row and checks its title; $1 names it for the report.
# Left gives the keys back to level 0; the deeper level stays until the next one opens.
check_title() {
  press Right
  # 30 s at most: four cut titles on a slow machine still end within the test's time.
  local deadline=$((SECONDS + 30))
  until whole_title; do
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  whole_title ||
    fail "the level of \"$1\" shows its title cut (title LEFT RIGHT TALL: $(cat "$work/title" 2>/dev/null), menu $(width) px, level 0 $one_level px)"
  shown_before=$(cut -d' ' -f2-3 "$work/title" 2>/dev/null)
  [ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/menu.png" "$KVN_PICTURE_DIR/sub_level_titles_$2.png"
  press Left
}

# The rows are ordered by name: "Dokumente (Link)", "Programme 300", "Brief.txt".
press Down
check_title "Dokumente (Link)" link
press Down
check_title "Programme 300" folder
press Up
check_title "Dokumente (Link)" link_again

# The other folder's menu, from its own tray icon.
press Escape Escape
wait_menu hidden "after Escape"
tray activate "$other_item"
wait_menu shown || report
focus_menu
one_level=$(width)
press Down
check_title "Documents" other_menu

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
