#!/usr/bin/env bash
# The app menu opened by a click on the header's button at once after the menu showed, under a
# window manager: it gets the keyboard and keeps it, so that Escape closes the app menu alone
# and the menu stays open. The menu's own asks for the keyboard after its showing do not take
# it back from the app menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display app-menu-keys-at-once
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
no_app_menu() { [ -z "$(app_menu)" ]; }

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
    wait_popup_keys "$where" app_menu || report
    holds_for 2 popup_with_keys app_menu ||
      fail "$where: the keyboard went from the app menu to $(xdotool getwindowfocus) (the menu is $win)"
    xdotool key Escape
    wait_until no_app_menu || fail "$where: Escape left the app menu open"
    need_menu "$where: Escape in the app menu"
    focus_menu
    xdotool key Escape
    wait_menu hidden "$where" || report
  done
done

kill -TERM "$pid"
wait_for_end
report
