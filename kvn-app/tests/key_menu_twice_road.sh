#!/usr/bin/env bash
# The menu key pressed twice at once, with the real program under a window manager: the second
# press, which reaches the menu window before the row's context menu has the keys, leaves one
# context menu, and that one gets the keys, also on a loaded machine; no menu closing for the
# second press asks the window manager for the keys, whose late answer took them from the menu
# that stays. Escape then closes the context menu alone.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xev xprop dbus-daemon
own_display key-menu-twice
window_manager --config-file /dev/null
watch_window_events
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu_folder="$work/menu"
mkdir -p "$menu_folder"
for name in Ab Cd; do printf 'x\n' >"$menu_folder/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\n' "$menu_folder" >"$config"

start_with_menu '^\[vorwärmen\] '
select_row Ab.txt || report
for round in 1 2 3; do
  how="twice at once, $round. time"
  asks=$(activation_asks "$win")
  xdotool key --delay 0 Menu Menu
  wait_until prints popups && holds_for 1 one_popup || fail "$how: the keys left $(popups | wc -l) context menus, not one"
  shown=$(popups | head -n1)
  # An ask made as a first menu closed is recorded before the one shown maps.
  wait_until popup_mapped "$shown" || fail "$how: the recorder missed the context menu"
  [ "$(activation_asks "$win")" -eq "$asks" ] ||
    fail "$how: the menu window, which had the keys, asked the window manager for them as a first context menu closed"
  wait_until popup_has_keys "$shown" || fail "$how: the context menu did not get the keys (they are at $(xdotool getwindowfocus))"
  xdotool key Escape
  wait_until no_popup || { fail "$how: Escape left $(popups | wc -l) context menus open"; xdotool key Escape Escape; wait_until no_popup; }
  need_menu "$how"
  wait_until menu_has_keys || fail "$how: the menu did not get the keys back"
done

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
