#!/usr/bin/env bash
# An additional menu whose name holds a line break, as an edit of config.toml can give it: its
# row in the app menu shows the name on one line, cut with an ellipsis as a menu row cuts a
# file name, and does not spill over the rows beside it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display app-menu-names
own_session_bus
own_accessibility_bus
window_manager

mkdir -p "$HOME/Haupt" "$HOME/Zwei"
: >"$HOME/Haupt/Eins.txt"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
[[other_roots]]
path = "$HOME/Zwei"
name = "Zwei\nZeilen"
TOML

app_menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win" | head -n1; }
app_menu_focused() { app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }

start_with_menu '^\[vorwärmen\] '
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
  fail "the header's app-menu button cannot be pressed"
wait_until app_menu_focused || { fail "no app menu"; report; }
row=$(wait_until box "menu item" "Menü „Zwei") || { fail "no app-menu row for the menu „Zwei“"; report; }
read -r rx ry rw rh <<<"$row"
read -r ax ay _ <<<"$(window_corner "$app_win")"
python3 "$tests/x11_grab.py" "$work/app_menu.png" "$app_win" || fail "no picture of the app menu"
[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/app_menu.png" "$KVN_PICTURE_DIR/app_menu_names.png"
# The row's label, right of its icon, in the app menu's own picture: the middle 24 pixels of the
# row, clear of the separator line above it.
lines=$(python3 "$tests/ink_rows.py" "$work/app_menu.png" $((rx - ax + 40)) $((ry - ay + rh / 2 - 12)) $((rw - 52)) 24)
[ "${lines%% *}" = 1 ] || fail "the row of the menu „Zwei“ shows $(cut -d' ' -f1 <<<"$lines") lines of text, 1 expected"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
