#!/usr/bin/env bash
# A menu that stays open when it loses the focus, left shown on another virtual desktop: the
# hot key of another menu, pressed on the desktop in view, shows that other menu there, with
# the keyboard, instead of on the desktop left behind; the link hot key shows its dialog there.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool xprop xclip
own_display desktop-switch-other-menu
window_manager
. "$(dirname "$0")/link_support.sh"
xdotool set_num_desktops 2

mkdir -p "$HOME/Menü" "$HOME/Zweit" "$HOME/Dritt"
printf 'x\n' >"$HOME/Zweit/zweit.txt"
printf 'x\n' >"$HOME/Dritt/dritt.txt"
cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
link_hotkey = "control+alt+KeyL"
other_roots = [{ path = "$HOME/Zweit", hotkey = "control+shift+Digit2" }, { path = "$HOME/Dritt", hotkey = "control+shift+Digit3" }]
TOML
start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^Hotkey:        control\+shift\+Digit3$'
wait_for_log '^Hotkey:        control\+alt\+KeyL$'

window_desktop() { xprop -id "$win" _NET_WM_DESKTOP 2>/dev/null | sed -n 's/.* = //p'; }
desktop_in_view() { xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p'; }
on_desktop() { [ "$(desktop_in_view)" = "$1" ]; }
left_behind() { ! menu_shown; }

# `$1` opens a menu on desktop 0; on desktop 1 the key `$2` of another menu shows that one.
# Opens the menu by `$1` on desktop 0 and switches to desktop 1, where it is not in view.
shown_then_left() {
  xdotool set_desktop 0
  wait_until on_desktop 0 || fail "desktop 0 is not shown ($2)"
  xdotool mousemove 640 400 key "$1"
  wait_menu shown "$2: first on desktop 0" || report
  xdotool set_desktop 1
  wait_until on_desktop 1 || fail "desktop 1 is not shown ($2)"
  wait_until left_behind || fail "the menu is still in view on desktop 1 ($2)"
}

for way in "ctrl+super+m:ctrl+shift+2:the main menu, then the second" "ctrl+shift+2:ctrl+shift+3:the second menu, then the third"; do
  IFS=: read -r first other how <<<"$way"
  shown_then_left "$first" "$how"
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
# The link hot key with an address on the clipboard: its dialog shows on the desktop in view.
offer_text "http://127.0.0.1:9/seite"
shown_then_left ctrl+super+m "the link hot key"
xdotool key ctrl+alt+l
wait_until dialog_shown || fail "the link hot key showed no dialog on desktop 1 ($(xdotool search --name '^Link speichern$' | wc -l) made)"
on_desktop 1 || fail "the link hot key switched to desktop $(desktop_in_view)"
[ "$(window_desktop)" = 1 ] || fail "the menu under the link dialog is on desktop $(window_desktop), not on 1"

kill -TERM "$pid"
wait_for_end
report
