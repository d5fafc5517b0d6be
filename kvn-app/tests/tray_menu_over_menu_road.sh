#!/usr/bin/env bash
# The menu of the icon in a light panel's X11 tray, which the program draws itself, asked for
# with a right click while the program's menu is open: it shows and stays, and the keyboard
# chooses in it. "Menü öffnen" chosen with Down and Return leaves the menu shown, with the keys;
# Escape closes both menus and leaves nothing mapped; a click back on the menu closes the icon's
# menu alone and the menu keeps the keys. The menu's hiding used to take the focus from the
# program, and the toolkit closed the icon's menu with it the moment it showed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo
. "$tests/tray_support.sh"
window_manager --config-file /dev/null
start_x11_tray

mkdir -p "$HOME/Haupt"
for name in Brief Karte; do printf 'x\n' >"$HOME/Haupt/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\n' "$HOME/Haupt" >"$config"
need_pyatspi
own_accessibility_bus
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages" || report
icon=$(docked_icon)
[ -n "$icon" ] || { fail "no icon docked in the X11 tray: $(cat "$docks")"; report; }

# The icon's menu: a shown window of the program wider than its icon, other than the menu.
tray_menu() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^korvelin$' 2>/dev/null); do
    [ "$id" = "$(menu_window)" ] && continue
    [ "$(window_box "$id" | cut -d' ' -f3)" -gt 60 ] 2>/dev/null && { echo "$id"; return 0; }
  done
  return 1
}
no_tray_menu() { ! tray_menu >/dev/null; }
open_by_click() {
  xdotool mousemove --window "$icon" 8 8 click 1
  wait_menu shown "$1" || report
  focus_menu
}
right_click_over_menu() {
  xdotool mousemove --window "$icon" 8 8 click 3
  wait_until prints tray_menu || { fail "a right click on the icon of the open menu showed no icon menu ($1)"; return 1; }
  holds_for 1 prints tray_menu || { fail "the icon's menu went again at once ($1)"; return 1; }
}

for round in 1 2; do
  open_by_click "round $round"
  right_click_over_menu "round $round, to choose" || continue
  xdotool key Down Return
  wait_until no_tray_menu || fail "Return left the icon's menu open (round $round)"
  wait_menu shown "after \"Menü öffnen\" was chosen (round $round)" || continue
  holds_for 1 prints menu_window || fail "the menu closed after \"Menü öffnen\" was chosen (round $round)"
  wait_until menu_has_keys || fail "the menu opened from the icon's menu has not the keys (round $round)"

  right_click_over_menu "round $round, to leave" || continue
  xdotool key Escape
  wait_until no_tray_menu || fail "Escape left the icon's menu open (round $round)"
  wait_menu hidden "after Escape in the icon's menu (round $round)"
  stays_hidden || fail "a menu came back after Escape in the icon's menu (round $round)"

  open_by_click "round $round, back to the menu"
  read -r _ _ w h <<<"$(window_box "$win")"
  right_click_over_menu "round $round, back to the menu" || continue
  xdotool mousemove --window "$win" $((w / 2)) $((h / 2)) click 1
  wait_until no_tray_menu || fail "a click on the menu left the icon's menu open (round $round)"
  holds_for 1 prints menu_window || { fail "a click back on the menu closed it (round $round)"; continue; }
  wait_until menu_has_keys || fail "the menu clicked back has not the keys (round $round)"
  xdotool key Home
  wait_until row_selected Brief.txt || fail "Home in the menu clicked back selected no first row (round $round)"
  xdotool key Escape
  wait_menu hidden "Escape in the menu clicked back (round $round)"
done

kill -TERM "$pid"
wait_for_end
report
