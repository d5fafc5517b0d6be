#!/usr/bin/env bash
# A menu that stays open when it loses the focus, left shown on another virtual desktop: the
# main hot key, an additional menu's hot key, the mouse trigger and a click on the tray icon
# on the desktop in view show it there, with the keyboard, instead of closing it unseen; the
# same again there closes it.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/tray_support.sh"
need_tools Xvfb openbox xdotool xprop
window_manager
xdotool set_num_desktops 2

mkdir -p "$HOME/Menü" "$HOME/Zweit"
cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
mouse_hotkey = "forward"
other_roots = [{ path = "$HOME/Zweit", hotkey = "control+shift+Digit2" }]
TOML
start_watcher
start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^Hotkey:        control\+shift\+Digit2$'
wait_for_log '^Maustaste:     forward$'
wait_for_items 1 || report
item_name=$(tray_item 1)

window_desktop() { xprop -id "$win" _NET_WM_DESKTOP 2>/dev/null | sed -n 's/.* = //p'; }
desktop_in_view() { xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p'; }
on_desktop() { [ "$(desktop_in_view)" = "$1" ]; }
left_behind() { ! menu_shown; }
# Opens the menu by `$1` on desktop 0, then switches to desktop 1, where the menu is not in
# view.
shown_then_left() {
  xdotool set_desktop 0
  wait_until on_desktop 0 || fail "desktop 0 is not shown"
  xdotool mousemove 640 400
  $1
  wait_menu shown "$2 on desktop 0" || report
  xdotool set_desktop 1
  wait_until on_desktop 1 || fail "desktop 1 is not shown"
  wait_until left_behind || fail "the menu is still in view on desktop 1 ($2)"
}
# `$1` on desktop 1: the menu shows there with the keyboard, then `$1` again closes it.
brought_and_closed() {
  $1
  wait_until menu_shown || { fail "the $2 did not show the menu left on desktop 0"; report; }
  [ "$(window_desktop)" = 1 ] || fail "the menu is on desktop $(window_desktop), not on 1 ($2)"
  on_desktop 1 || fail "the $2 switched to desktop $(desktop_in_view)"
  wait_until menu_has_keys || fail "the menu brought by the $2 has no keyboard"
  $1
  wait_menu hidden "$2 again on desktop 1"
  # A press within 150 ms of the close it caused counts as that press.
  sleep 0.3
}
main_key() { xdotool key ctrl+super+m; }
other_key() { xdotool key ctrl+shift+2; }
side_button() { xdotool click 9; }
tray_click() { tray activate "$item_name"; }

for way in "main_key:main hot key" "other_key:additional menu's hot key" "side_button:mouse trigger" \
  "tray_click:tray click"; do
  shown_then_left "${way%%:*}" "${way#*:}"
  brought_and_closed "${way%%:*}" "${way#*:}"
done
report
