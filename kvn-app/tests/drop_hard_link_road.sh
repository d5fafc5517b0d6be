#!/usr/bin/env bash
# A file dragged inside the menu onto a folder that holds another name of that very file (a
# hard link), and moved, with the real program: it leaves its own folder and stays in the
# target with its content, as a file with a twin of equal content there does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display drop-hard-link
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ziel"
printf 'a\n' >"$m/Akte.txt"
ln "$m/Akte.txt" "$m/Ziel/Akte.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\ndrop_action = "move"\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
files() { find "$m" -mindepth 1 -printf '%P ' 2>/dev/null; }

# Akte.txt dragged onto the row of Ziel as a hand would; the question's default is the move.
wait_until box "list item" "Akte.txt" >/dev/null || { fail "the level shows no row Akte.txt"; report; }
read -r from_x from_y <<<"$(row_point Akte.txt)"
read -r _ to_y <<<"$(row_point Ziel)"
xdotool mousemove --window "$win" "$from_x" "$from_y" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$win" "$from_x" $((from_y + step * (to_y - from_y) / 8))
  sleep 0.05
done
xdotool mouseup 1
wait_until dialog_shown || { fail "dragging Akte.txt onto Ziel did not ask"; report; }
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until test ! -e "$m/Akte.txt" || fail "the move of Akte.txt onto its other name in Ziel left it where it was: $(files)"
[ "$(cat "$m/Ziel/Akte.txt" 2>/dev/null)" = a ] || fail "Akte.txt in Ziel lost its content: $(files)"

kill -TERM "$pid"
wait_for_end
report
