#!/usr/bin/env bash
# A level's background menu with the real program under a window manager: a secondary click on
# any part of a level that is not a row opens it at the pointer (under the last row, on an empty
# folder's "(leer)" line, in the padding of a scrolled long level and beside its short last
# line), and the menu stays open under it; its new-folder row makes the folder, the level
# shows it and the menu has the keys again; a file a file manager copied can be pasted from
# its first opening after the copy. A secondary click anywhere inside the menu (its header,
# footer, border, a row, the background menu itself) never closes the menu, and once a row's
# menu is closed typing searches again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon xclip
own_display background-menu
window_manager --config-file /dev/null
panel_along_top  # the tray's panel: the menu stands lower, and a background menu at its foot hangs below it
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu_folder="$work/menu"
mkdir -p "$menu_folder/Leer" "$menu_folder/Lang"
for name in Anton Berta Cäsar; do printf 'x\n' >"$menu_folder/$name.txt"; done
# Two columns of 61 entries: longer than the screen, and a last line with one entry.
for i in $(seq -w 1 61); do : >"$menu_folder/Lang/Eintrag $i.txt"; done
# The close delay at its shortest, the focus loss closing as by default: a menu that lets go
# under its background menu is gone at once.
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 100\ncolumns_max = 2\n' "$menu_folder" >"$config"

readable() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin 2>/dev/null; }
reads() { readable | grep -qxF -- "$1"; }
# The screen point in the middle of a showing element: "x y".
element() { /usr/bin/python3 "$tests/atspi_element.py" Korvelin "$1" "$2" 2>/dev/null; }
# No level offers to undo a new folder (the list holds nothing else).
no_undo_offer() { ! readable | grep -q 'angelegt · Rückgängig'; }

# A secondary click at the screen point (x, y) opens the background menu there: a popup window
# whose corner is the pointer (flipped to the left or up where the screen ends) showing the
# menu's rows (three, or four with something to paste). The pointer then goes onto its first
# row, off the menu window, as a user's does, and both stay.
background_menu_at() {
  local x="$1" y="$2" where="$3" rows="${4:-3}"
  xdotool mousemove "$x" "$y" click 3
  wait_until one_popup || { fail "$where: a secondary click opened no background menu: $(popups | tr "\n" " ")"; need_menu "$where"; return 1; }
  read -r popup_x popup_y popup_w popup_h < <(window_box "$(popups)")
  { [ "$popup_x" -eq "$x" ] || [ $((popup_x + popup_w)) -eq "$x" ]; } &&
    { [ "$popup_y" -eq "$y" ] || [ $((popup_y + popup_h)) -eq "$y" ]; } ||
    fail "$where: the background menu opened at $popup_x,$popup_y (${popup_w}x$popup_h), not at the pointer $x,$y"
  # Neuer Ordner, Neue Trennlinie, Im Dateimanager zeigen; Einfügen is dimmed with nothing to
  # paste. The clipboard's answer may come once the popup shows.
  popup_bands() {
    /usr/bin/python3 "$tests/x11_grab.py" "$work/popup.png" "$(popups)" 2>/dev/null
    /usr/bin/python3 "$tests/row_bands.py" "$work/popup.png" 8 $((popup_w - 8)) 0 "$popup_h"
  }
  popup_rows() { [ "$(popup_bands | head -n1)" = "$rows" ]; }
  wait_until popup_rows || fail "$where: the popup does not show the background menu's rows: $(popup_bands | tr "\n" " ")"
  xdotool mousemove $((popup_x + 20)) $((popup_y + 16))
  stays popup || { fail "$where: the menu or its background menu closed under the pointer"; need_menu "$where"; return 1; }
}
# The background menu's first row, "Neuer Ordner", chosen with the pointer.
choose_new_folder() { xdotool mousemove $((popup_x + 20)) $((popup_y + 16)) click 1; }
close_popup() {
  wait_popup_keys "$1"
  xdotool key Escape
  wait_until no_popup || fail "Escape did not close the $1"
}

start_with_menu '^\[vorwärmen\] '
wait_until element 'list item' 'Cäsar.txt' >/dev/null || fail "the menu's rows are not readable: $(readable | tr '\n' '|')"
read -r row_x row_y row_w row_h < <(box 'list item' 'Cäsar.txt')

# A full level, sized to its rows: the pixel under its last row.
under_last="$((row_x + row_w / 2)) $((row_y + row_h))"
if background_menu_at $under_last "under the last row"; then
  close_popup "background menu"
  stays || fail "closing the background menu closed the menu"
  wait_until menu_has_keys || fail "the menu did not get the keys back from its background menu"
fi
need_menu "under the last row"
# Secondary clicks inside the background menu: a row, its border, its padding; then a primary
# click in its padding closes it alone.
if background_menu_at $under_last "under the last row, again"; then
  for spot in "20 16" "0 0" "$((popup_w - 1)) $((popup_h - 2))"; do
    read -r sx sy <<<"$spot"
    xdotool mousemove $((popup_x + sx)) $((popup_y + sy)) click 3
    stays popup || fail "a secondary click at $sx,$sy of the background menu closed it or the menu"
  done
  xdotool mousemove $((popup_x + 20)) $((popup_y + 1)) click 1
  wait_until no_popup || fail "a click in its padding did not close the background menu"
  stays || fail "closing the background menu by a click closed the menu"
fi
need_menu "inside the background menu"

# An empty folder's level: its "(leer)" line, then the new folder in its place.
xdotool mousemove $(element 'list item' 'Leer') click 1
wait_until element label '(leer)' >/dev/null || fail "Leer did not open as the next level: $(readable | tr '\n' '|')"
if background_menu_at $(element label '(leer)') "on the (leer) line"; then
  choose_new_folder
  wait_until test -d "$menu_folder/Leer/Neuer Ordner" || fail "the background menu made no new folder in Leer"
  wait_until reads $'list item\tNeuer Ordner\t' || fail "the new folder is not shown: $(readable | tr '\n' '|')"
  stays || fail "the menu closed after the new folder"
  # The keys are the menu's again: its undo takes the new folder back.
  xdotool key ctrl+z
  wait_until test ! -e "$menu_folder/Leer/Neuer Ordner" || fail "Ctrl+Z after the background menu did not undo the new folder"
  wait_until no_undo_offer || fail "the undone new folder in Leer is still offered for undo"
fi
need_menu "on the (leer) line"

# A file copied in a file manager: the first background menu after it offers to paste it.
printf 'file://%s\r\n' "$menu_folder/Anton.txt" | xclip -selection clipboard -t text/uri-list -i
wait_until element label '(leer)' >/dev/null || fail "Leer is not empty again after the undo"
if background_menu_at $(element label '(leer)') "with a copied file" 4; then
  # Its third row, "Einfügen".
  xdotool mousemove $((popup_x + 20)) $((popup_y + 4 + 24 * 2 + 12)) click 1
  wait_until test -e "$menu_folder/Leer/Anton.txt" || fail "Einfügen did not paste the copied file into Leer"
  stays || fail "the menu closed after the paste"
  xdotool key ctrl+z
  wait_until test ! -e "$menu_folder/Leer/Anton.txt" || fail "Ctrl+Z did not undo the paste"
fi
need_menu "with a copied file"
printf 'Text' | xclip -selection clipboard -i  # nothing to paste into a folder from here on

# A long level in two columns, scrolled to its end: beside its short last line, and in the
# padding under it.
xdotool mousemove $(element 'list item' 'Lang') click 1
wait_until element 'list item' 'Eintrag 01.txt' >/dev/null || fail "Lang did not open as the next level"
xdotool mousemove $(element 'list item' 'Eintrag 01.txt')
scrolled() { xdotool click 5; element 'list item' 'Eintrag 31.txt' >/dev/null; }
wait_until scrolled || fail "the wheel did not scroll Lang to its end"
# On to the very end: the last line whole, where the wheel moves it no more.
settled() { local before; before=$(box 'list item' 'Eintrag 31.txt'); xdotool click 5; sleep 0.2; [ "$(box 'list item' 'Eintrag 31.txt')" = "$before" ]; }
wait_until settled || fail "the wheel does not stop at the end of Lang"
read -r row_x row_y row_w row_h < <(box 'list item' 'Eintrag 31.txt')
read -r second_x _ < <(element 'list item' 'Eintrag 60.txt')
if background_menu_at "$second_x" $((row_y + row_h / 2)) "beside the short last line"; then
  close_popup "background menu"
  stays || fail "closing the background menu beside the last line closed the menu"
fi
need_menu "beside the short last line"
if background_menu_at $((row_x + row_w / 2)) $((row_y + row_h)) "in the padding of a scrolled level"; then
  choose_new_folder
  wait_until test -d "$menu_folder/Lang/Neuer Ordner" || fail "the background menu made no new folder in Lang"
  stays || fail "the menu closed after the new folder in Lang"
  xdotool key ctrl+z
  wait_until test ! -e "$menu_folder/Lang/Neuer Ordner" || fail "Ctrl+Z did not undo the new folder in Lang"
  wait_until no_undo_offer || fail "the undone new folder in Lang is still offered for undo"
fi
need_menu "in the padding of a scrolled level"

# Secondary clicks on the menu's own parts: each opens its part's menu, none closes the menu.
read -r wx wy ww wh < <(window_box "$win")
read -r _ lang_y < <(element 'list item' 'Lang')
read -r row_x _ < <(element 'list item' 'Anton.txt')
for part in header footer border row; do
  case $part in
    header) at="$row_x $((lang_y - row_h))" ;;
    # Lang's, beside its note: under the panel the short first level ends above the window's foot.
    footer) at="$((wx + ww - 20)) $((wy + wh - 8))" ;;
    border) at="$((wx + ww - 1)) $((wy + wh / 2))" ;;
    row) at="$(element 'list item' 'Anton.txt')" ;;
  esac
  xdotool mousemove $at click 3
  stays || { fail "a secondary click on the menu's $part closed it"; report; }
  if [ -n "$(popups)" ]; then
    close_popup "menu of the $part"
  elif wait_until reads $'menu item\tÖffnen\t'; then
    wait_popup_keys "menu of the $part"
    xdotool key Escape
  else
    fail "a secondary click on the menu's $part opened no menu"
  fi
  stays || fail "closing the menu of its $part closed the menu"
done
# The row's menu was the last: the keys are the menu's again, and typing searches.
xdotool type --delay 50 ber
wait_until reads $'label\tSuche: ber\t' || fail "typing after the row's menu searched nothing: $(readable | grep Suche | tr '\n' '|')"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
