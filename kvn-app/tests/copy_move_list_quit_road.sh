#!/usr/bin/env bash
# The program ends cleanly after the copy-or-move question's choice list was opened and closed
# (the question asked for a drop onto a folder row that holds the name, open to screen readers).
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display copy-move-list-quit
window_manager
own_session_bus
listen_to_focus

menu_folder="$work/menu"
mkdir -p "$menu_folder/Ablage"
printf 'alt\n' >"$menu_folder/Ablage/Brief.txt"
src="$work/quelle"
mkdir -p "$src"
printf 'neu\n' >"$src/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\ndrop_action = "copy"\nask_on_file_drop = false\n' \
  "$menu_folder" >"$config"
press() { xdotool key --delay 60 "$@"; }
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_gone() { [ -z "$(dialog_window)" ]; }
on_list() { last_focused | grep -q '^combo box'; }
focus_events() { wc -l <"$work/focused" 2>/dev/null || echo 0; }
focus_moved_since() { [ "$(focus_events)" -gt "$1" ]; }

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$src/Brief.txt" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_until dialog_shown || { fail "the drop of a taken name asked nothing"; report; }
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
for _ in 1 2 3 4 5 6; do
  on_list && break
  seen=$(focus_events)
  press Tab
  wait_until focus_moved_since "$seen"
done
on_list || fail "Tab did not reach the choice list: $(last_focused)"
# Escape closes the open list first, so the question still shown shows the list was open.
press space Down Escape  # one window takes the keys in order: the list opens before Down
holds_for 1 dialog_shown || fail "Space did not open the list (Escape closed the question)"
press Escape
wait_until dialog_gone || fail "Escape did not close the question"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status after the list was opened ($(grep -c '^Beendet' "$log") \"Beendet\" logged)"
report
