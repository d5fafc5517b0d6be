#!/usr/bin/env bash
# The program ends cleanly after the link dialog's "Speichern in:" list was opened and closed
# (the dialog opened by Ctrl+V of an address, open to screen readers).
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon xclip
own_display link-save-list-quit
window_manager
own_session_bus
listen_to_focus
. "$tests/link_support.sh"

menu_folder="$work/menu"
mkdir -p "$menu_folder"
: >"$menu_folder/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\n' "$menu_folder" >"$config"

start_with_menu
offer_text "http://127.0.0.1:9/seite"
xdotool key --window "$win" ctrl+v
wait_until dialog_shown || { fail "Ctrl+V of an address opened no link dialog"; report; }
# From the name to the list, open it, move in it, close it; then close the dialog.
# Escape closes the open list first, so the dialog still shown shows the list was open.
press Tab
wait_until eval 'last_focused | grep -q "^combo box"' || fail "Tab from the name did not reach the list"
press space Down Escape  # one window takes the keys in order: the list opens before Down
holds_for 1 dialog_shown || fail "Space did not open the list (Escape closed the dialog)"
press Escape
wait_until dialog_hidden || fail "Escape did not close the dialog"

kill "$clip" 2>/dev/null
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status after the list was opened ($(grep -c '^Beendet' "$log") \"Beendet\" logged)"
report
