#!/usr/bin/env bash
# A row's context menu in a narrow menu with the real program under a window manager: opened by
# a secondary click it is a window of its own with its corner at the pointer, opened by the
# menu key one beside its row; either reaches past the menu window, stays on the screen, shows
# its labels whole (read by a screen reader too) and keeps the menu open under it. Chosen by
# keys, "Öffnen" opens the file and "Im Dateimanager zeigen" shows its folder; after Escape the
# menu has the keys again. The level's background menu still opens.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display row-menu
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Short names: the menu window is just wide enough for them, narrower than the row's menu.
menu_folder="$work/menu"
mkdir -p "$menu_folder" "$work/bin"
for name in Ab Cd Ef; do printf 'x\n' >"$menu_folder/$name.txt"; done
# The desktop's opener notes what it was given; no file manager answers on the test's bus, so
# showing an entry opens its folder through it.
record_xdg_open
# The close delay at its shortest, the focus loss closing as by default: a menu that lets go
# under the row's menu is gone at once.
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 100\n' "$menu_folder" >"$config"

labels=("Öffnen" "Im Dateimanager zeigen")
# Whether the boxes "x y w h" meet.
overlap() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}
opened() { cat "$work/opened" 2>/dev/null; }
selected_rows() { for name in Ab Cd Ef; do row_selected "$name.txt" && echo "$name"; done; }
read -r screen_w screen_h < <(xwininfo -root | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}')

# The row's menu shown ($1 says how it opened): one window of its own, past the menu window's
# edge and inside the screen, its entries readable with their whole names inside it, each
# label painted whole; the menu stays open under it, and the row's menu gets the keys. Its box
# in popup_x, popup_y, popup_w, popup_h.
check_row_menu() {
  local how="$1" label entry
  wait_until one_popup || { fail "$how: no window of its own for the row's menu: $(popups | tr "\n" " ")"; need_menu "$how"; return 1; }
  read -r popup_x popup_y popup_w popup_h < <(window_box "$(popups)")
  read -r wx wy ww wh < <(window_box "$win")
  [ "$popup_x" -lt "$wx" ] || [ $((popup_x + popup_w)) -gt $((wx + ww)) ] ||
    fail "$how: the row's menu ($popup_x,$popup_y ${popup_w}x$popup_h) stays inside the menu window ($wx,$wy ${ww}x$wh)"
  [ "$popup_x" -ge 0 ] && [ "$popup_y" -ge 0 ] && [ $((popup_x + popup_w)) -le "$screen_w" ] &&
    [ $((popup_y + popup_h)) -le "$screen_h" ] ||
    fail "$how: the row's menu ($popup_x,$popup_y ${popup_w}x$popup_h) leaves the screen"
  for label in "${labels[@]}"; do
    entry=$(wait_until box 'menu item' "$label") || { fail "$how: no entry \"$label\" to read: $(read_out | grep 'menu item' | tr '\n' '|')"; continue; }
    read_out | grep -qxF "menu item	$label	" || fail "$how: the entry \"$label\" reads otherwise: $(read_out | grep 'menu item' | tr '\n' '|')"
    read -r ex ey ew eh <<<"$entry"
    [ "$ex" -ge "$popup_x" ] && [ $((ex + ew)) -le $((popup_x + popup_w)) ] && [ "$ey" -ge "$popup_y" ] &&
      [ $((ey + eh)) -le $((popup_y + popup_h)) ] || fail "$how: the entry \"$label\" ($entry) lies outside its menu"
  done
  # Each label ends in a letter (never an ellipsis) short of the menu's right edge.
  popup_labels() {
    /usr/bin/python3 "$tests/x11_grab.py" "$work/popup.png" "$(popups)" 2>/dev/null
    /usr/bin/python3 "$tests/label_ends.py" "$work/popup.png" 2 $((popup_w - 2)) 2 $((popup_h - 2))
  }
  whole_labels() {
    local ends
    ends=$(popup_labels)
    [ "$(grep -c '^label ' <<<"$ends")" -eq "${#labels[@]}" ] &&
      ! awk -v edge=$((popup_w - 6)) '$4 >= edge || $5 <= 3 {bad = 1} END {exit !bad}' <<<"$ends"
  }
  wait_until whole_labels || fail "$how: the row's menu does not paint its ${#labels[@]} labels whole: $(popup_labels | tr '\n' '|')"
  stays popup || { fail "$how: the menu or the row's menu closed under it"; need_menu "$how"; return 1; }
  wait_popup_keys "$how"
}

start_with_menu '^\[vorwärmen\] '
wait_until box 'list item' 'Cd.txt' >/dev/null || fail "the menu's rows are not readable: $(read_out | tr '\n' '|')"
read -r row_x row_y row_w row_h < <(box 'list item' 'Cd.txt')
row="$row_x $row_y $row_w $row_h"

# By the pointer: the menu's corner at the pointer, flipped where the screen ends. Escape
# closes it and the keys are the menu's again.
at_x=$((row_x + row_w / 2)) at_y=$((row_y + row_h / 2))
xdotool mousemove "$at_x" "$at_y" click 3
if check_row_menu "by the pointer"; then
  { [ "$popup_x" -eq "$at_x" ] || [ $((popup_x + popup_w)) -eq "$at_x" ]; } &&
    { [ "$popup_y" -eq "$at_y" ] || [ $((popup_y + popup_h)) -eq "$at_y" ]; } ||
    fail "the row's menu opened at $popup_x,$popup_y (${popup_w}x$popup_h), not at the pointer $at_x,$at_y"
  xdotool key Escape
  wait_until no_popup || fail "Escape did not close the row's menu"
fi
need_menu "after the row's menu by the pointer"
wait_until menu_has_keys || fail "the menu did not get the keys back from the row's menu"
before=$(selected_rows)
xdotool key Down
moved() { [ -n "$(selected_rows)" ] && [ "$(selected_rows)" != "$before" ]; }
wait_until moved || fail "Down after the row's menu moved no selection (selected: ${before:-none}, then $(selected_rows))"

# By the menu key on the selected row: beside the row, not over it. Its first entry, chosen by
# keys, opens the file.
selected=$(selected_rows | head -n1)
[ -n "$selected" ] || { xdotool key Down; selected=$(selected_rows | head -n1); }
read -r row_x row_y row_w row_h < <(box 'list item' "$selected.txt")
row="$row_x $row_y $row_w $row_h"
xdotool key Menu
if check_row_menu "by the menu key"; then
  ! overlap "$popup_x $popup_y $popup_w $popup_h" "$row" ||
    fail "the row's menu by the menu key ($popup_x,$popup_y ${popup_w}x$popup_h) covers its row ($row)"
  xdotool key Down Return
  wait_until test -s "$work/opened" || fail "\"Öffnen\" chosen by keys opened nothing"
  [ "$(opened)" = "$menu_folder/$selected.txt" ] || fail "\"Öffnen\" opened $(opened), not $menu_folder/$selected.txt"
  wait_until no_popup || fail "the row's menu stayed after its choice"
fi

# The second entry, chosen by keys, shows the file's folder.
: >"$work/opened"
[ -n "$(menu_window)" ] || { second_start; wait_menu shown "for the file manager entry" || report; focus_menu; }
win=$(menu_window)
wait_until menu_has_keys || focus_menu
[ -n "$(selected_rows)" ] || xdotool key Down
wait_until prints selected_rows || fail "no row is selected for the menu key"
xdotool key Menu
if wait_until one_popup; then
  wait_popup_keys "the menu key again"
  xdotool key Down Down Return
  wait_until test -s "$work/opened" || fail "\"Im Dateimanager zeigen\" chosen by keys showed nothing"
  [ "$(opened)" = "$menu_folder" ] || fail "\"Im Dateimanager zeigen\" showed $(opened), not $menu_folder"
else
  fail "the menu key opened no row's menu again"
fi

# The level's background menu, under the last row, still opens.
[ -n "$(menu_window)" ] || { second_start; wait_menu shown "for the background menu" || report; focus_menu; }
win=$(menu_window)
wait_until no_popup || fail "a menu window stayed open"
read -r row_x row_y row_w row_h < <(box 'list item' 'Ef.txt')
xdotool mousemove $((row_x + row_w / 2)) $((row_y + row_h)) click 3
if wait_until one_popup; then
  wait_popup_keys "the background menu"
  xdotool key Escape
  wait_until no_popup || fail "Escape did not close the background menu"
else
  fail "a secondary click under the last row opened no background menu"
fi

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
