#!/usr/bin/env bash
# A menu that stays open when it loses the focus, left shown on another virtual desktop: the
# hot key of another menu, pressed on the desktop in view, shows that other menu there, with
# the keyboard, instead of on the desktop left behind.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool xprop
own_display desktop-switch-other-menu
window_manager
xdotool set_num_desktops 2

mkdir -p "$HOME/Menü" "$HOME/Zweit" "$HOME/Dritt"
printf 'x\n' >"$HOME/Zweit/zweit.txt"
printf 'x\n' >"$HOME/Dritt/dritt.txt"
cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
other_roots = [{ path = "$HOME/Zweit", hotkey = "control+shift+Digit2" }, { path = "$HOME/Dritt", hotkey = "control+shift+Digit3" }]
TOML
start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^Hotkey:        control\+shift\+Digit3$'

window_desktop() { xprop -id "$win" _NET_WM_DESKTOP 2>/dev/null | sed -n 's/.* = //p'; }
desktop_in_view() { xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p'; }
on_desktop() { [ "$(desktop_in_view)" = "$1" ]; }
left_behind() { ! menu_shown; }

# `$1` opens a menu on desktop 0; on desktop 1 the key `$2` of another menu shows that one.
for way in "ctrl+super+m:ctrl+shift+2:the main menu, then the second" "ctrl+shift+2:ctrl+shift+3:the second menu, then the third"; do
  IFS=: read -r first other how <<<"$way"
  xdotool set_desktop 0
  wait_until on_desktop 0 || fail "desktop 0 is not shown ($how)"
  xdotool mousemove 640 400 key "$first"
  wait_menu shown "$how: first on desktop 0" || report
  xdotool set_desktop 1
  wait_until on_desktop 1 || fail "desktop 1 is not shown ($how)"
  wait_until left_behind || fail "the menu is still in view on desktop 1 ($how)"
  xdotool key "$other"
  wait_until menu_shown || fail "$how: the other menu's key showed nothing on desktop 1 (the menu is on desktop $(window_desktop))"
  [ "$(window_desktop)" = 1 ] || fail "$how: the other menu is on desktop $(window_desktop), not on 1"
  on_desktop 1 || fail "$how: the key switched to desktop $(desktop_in_view)"
  wait_until menu_has_keys || fail "$how: the other menu has no keyboard"
  xdotool key "$other"
  wait_menu hidden "$how: the other menu's key again"
  # A press within 150 ms of the close it caused counts as that press.
  sleep 0.3
done
kill -TERM "$pid"
wait_for_end
report
