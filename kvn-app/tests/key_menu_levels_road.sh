#!/usr/bin/env bash
# The menu key in a menu with a sub-level open, with the real program under a window manager:
# each press opens one context menu, the one of the selected row of the level that has the
# keys, never also one of the folder row that opened the sub-level, whose menu the key opened
# before, and opens it once: no second menu shows and goes again at once. The menu has the keys
# before Escape closes it, also where the key moved to another level on a loaded machine; the
# key opens it again, on the same row, on the next row and with Shift+F10; back in the first
# level it opens there alone.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xev xprop dbus-daemon
own_display key-menu-levels
window_manager --config-file /dev/null
watch_window_events
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu_folder="$work/menu"
mkdir -p "$menu_folder/Sub"
for name in Ab Cd; do printf 'x\n' >"$menu_folder/$name.txt"; done
for name in S1 S2; do printf 'x\n' >"$menu_folder/Sub/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\n' "$menu_folder" >"$config"

# The folder row's own menu offers "Als eigenes Menü …"; a file's does not.
folder_menu_shown() { read_out | grep -q '^menu item	Als eigenes Men'; }
# The key ($2) opens exactly one context menu ($1 says where), a file's unless $3 is "folder",
# which gets the keys; Escape closes it and the menu has the keys again.
one_menu_by_key() {
  local how="$1" maps shown
  maps=$(popup_maps)
  xdotool key "$2"
  if wait_until prints popups && holds_for 1 one_popup; then
    [ "${3:-}" = folder ] || ! folder_menu_shown || fail "$how: the key opened the menu of the folder row that opened the sub-level"
  else
    fail "$how: the key opened $(popups | wc -l) context menus, not one"
  fi
  shown=$(popups | head -n1)
  # A menu mapped before the shown one is recorded before it.
  wait_until popup_mapped "$shown" || fail "$how: the recorder missed the context menu"
  [ $(($(popup_maps) - maps)) -eq 1 ] || fail "$how: the key opened $(($(popup_maps) - maps)) context menus one after the other, not one"
  wait_until popup_has_keys "$shown" || fail "$how: the context menu did not get the keys (they are at $(xdotool getwindowfocus))"
  xdotool key Escape
  wait_until no_popup || { fail "$how: Escape left $(popups | wc -l) context menus open"; xdotool key Escape Escape; wait_until no_popup; }
  need_menu "$how"
  wait_until menu_has_keys || fail "$how: the menu did not get the keys back"
}

start_with_menu '^\[vorwärmen\] '
select_row Sub || report
wait_until rows_are 'Sub|Ab.txt|Cd.txt|S1.txt|S2.txt|' || fail "the sub-level did not open: $(rows)"
one_menu_by_key "on the folder row" Menu folder
xdotool key Right
wait_until row_selected S1.txt || fail "Right gave the sub-level no selected row"
one_menu_by_key "in the sub-level" Menu
one_menu_by_key "in the sub-level again" Menu
xdotool key Down
wait_until row_selected S2.txt || fail "Down did not select the next row of the sub-level"
one_menu_by_key "on the next row of the sub-level" Menu
one_menu_by_key "with Shift+F10 in the sub-level" shift+F10
xdotool key Left
wait_until row_selected Sub || fail "Left did not bring the keys back to the folder row"
xdotool key Down
wait_until row_selected Ab.txt || fail "Down did not select the file under the folder"
one_menu_by_key "back in the first level" Menu

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
