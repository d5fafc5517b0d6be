#!/usr/bin/env bash
# The notice that the program now lives in the tray, shown at a first start in Russian once the
# version-1 question is closed, and dragged under openbox to the smallest size it lets the user
# give it: its texts wrap onto more lines than in German there, and its OK button still lies
# within the window instead of below its bottom edge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus
start_watcher
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANGUAGE=ru LANG=ru_RU.UTF-8
mkdir -p "$HOME/Desktop"

# The OK button's box, as a screen reader finds it in the active window.
ok_box() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | awk -F'\t' '$1 == "push button" && $2 == "OK" {print $3; exit}'; }
# The window's smallest size as it tells the window manager: "width height".
smallest() { xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p'; }

start_program
wait_for_log "$all_stages"
close_question_for_notice
wait_for_log '^v1-Einstellungen: Fenster ohne Antwort geschlossen$'
win=$(shown_of_size "520 250")
read -r least_width least_height <<<"$(smallest "$win")"
[ "${least_width:-0}" -eq 400 ] || fail "the notice's smallest width is ${least_width:-unknown}, not 400"
xdotool windowsize "$win" 400 210
narrowed() { [ "$(window_box "$win" | cut -d' ' -f3)" = 400 ]; }
wait_until narrowed || fail "the notice did not narrow: $(window_box "$win")"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
# Inside the window: the OK button's bottom edge not below the window's.
ok_inside() {
  local wx wy ww wh bx by bw bh
  read -r wx wy ww wh <<<"$(window_box "$win")"
  read -r bx by bw bh <<<"$(ok_box)"
  [ -n "${bh:-}" ] && [ $((by + bh)) -le $((wy + wh)) ] && [ "$by" -ge "$wy" ]
}
wait_seconds=10 wait_until ok_inside ||
  fail "at $(window_box "$win" | cut -d' ' -f3,4) the OK button at $(ok_box) leaves the notice's bottom edge"
kill -TERM "$pid"
wait_for_end
report
