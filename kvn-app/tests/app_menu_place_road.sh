#!/usr/bin/env bash
# The app menu opened from menus of different heights under a window manager that takes each
# window into a frame of its own: wherever it opens, the program knows the place it stands at.
# A screen reader finds its rows where they are shown, and the secondary click on its row
# "Beenden" opens the popup that offers the command for the header at the pointer, not at the
# place the app menu stood before.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display app-menu-place
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt" "$HOME/Fotos"
for name in Anton Berta Cäsar Dora Emil; do printf 'x\n' >"$HOME/Haupt/$name.txt"; done
printf 'x\n' >"$HOME/Fotos/Bild.txt"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
other_roots = ["$HOME/Fotos"]
close_delay_ms = 600000
use_fading = false
TOML

# The app menu's window: the largest shown window of the title besides the menu (a button's
# tool tip shares the title).
app_menu() {
  local id w h
  for id in $(xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win"); do
    read -r _ _ w h <<<"$(window_box "$id")"
    [ -n "${h:-}" ] && echo "$((w * h)) $id"
  done | sort -n | tail -n1 | cut -d' ' -f2
}
has_app_menu() { [ -n "$(app_menu)" ]; }
no_app_menu() { [ -z "$(app_menu)" ]; }
# Its place has settled: the same box twice in a row.
settled() {
  local now
  now=$(window_box "$(app_menu)")
  [ -n "$now" ] && [ "$now" = "${last:-}" ] && return 0
  last=$now
  return 1
}
# The box a screen reader reads for the app menu, the same as the window's on the screen.
reader_box_matches() { [ "$(box "popup menu" "")" = "$(window_box "$(app_menu)")" ]; }
# The popup that offers the header: one window with a corner at the pointer ($px, $py).
popup_at_pointer() {
  local x y w h
  read -r x y w h <<<"$(window_box "$(app_menu)")"
  [ -n "${h:-}" ] && [ "$w" -lt 300 ] || return 1
  { [ $((x - px)) -ge -2 ] && [ $((x - px)) -le 2 ]; } || { [ $((x + w - px)) -ge -2 ] && [ $((x + w - px)) -le 2 ]; } ||
    return 1
  { [ $((y - py)) -ge -2 ] && [ $((y - py)) -le 2 ]; } || { [ $((y + h - py)) -ge -2 ] && [ $((y + h - py)) -le 2 ]; }
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '

for round in 1 2 3; do
  for menu in main other; do
    where="round $round, $menu menu"
    if [ "$menu" = main ]; then second_start; else second_start --task menu:0; fi
    wait_menu shown "$where" || report
    focus_menu
    click_on "push button" "Einstellungen und mehr" || report
    wait_until has_app_menu || { fail "$where: no app menu"; report; }
    last=""
    wait_until settled
    wait_seconds=10 wait_until reader_box_matches ||
      fail "$where: a screen reader finds the app menu at $(box "popup menu" ""), it stands at $(window_box "$(app_menu)")"
    # The row where it is shown: its place inside the app menu as the reader has it.
    read -r ax ay _ <<<"$(box "popup menu" "")"
    read -r rx ry rw rh <<<"$(wait_until box "menu item" "Beenden")"
    read -r wx wy _ <<<"$(window_box "$(app_menu)")"
    px=$((wx + rx - ax + rw / 2)) py=$((wy + ry - ay + rh / 2))
    xdotool mousemove "$px" "$py" click 3
    wait_seconds=10 wait_until popup_at_pointer ||
      fail "$where: the right click at $px $py on \"Beenden\" opened its popup at $(window_box "$(app_menu)")"
    # Escape closes the popup, or the menu with it where the keys stayed with the menu.
    xdotool key Escape
    wait_until no_app_menu || fail "$where: Escape left the popup open"
    if [ -n "$(menu_window)" ]; then
      focus_menu
      xdotool key Escape
    fi
    wait_menu hidden "$where" || report
  done
done

kill -TERM "$pid"
wait_for_end
report
