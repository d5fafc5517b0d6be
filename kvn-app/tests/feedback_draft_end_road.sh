#!/usr/bin/env bash
# The feedback window closed with a message begun and asked for again from the tray, under a
# window manager with its frames: the message is kept and what the user types goes on at its
# end, also after the menu was opened by the hot key over the window and closed with Escape.
# Typing in a reopened window used to land before the kept text.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus

mkdir -p "$HOME/Haupt"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Haupt" >"$config"
start_watcher
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages" || report
wait_for_items 1
item=$(tray_item 1)

prompt="Was fällt dir auf, was wünschst du dir?"
form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
message() { read_out | awk -F'\t' -v p="$prompt" '$1 == "text" && $2 == p { print $3; exit }'; }
message_is() { [ "$(message)" = "$1" ]; }
open_form() {
  tray click "$item" "Feedback senden …" || fail "the tray menu has no feedback entry ($1)"
  wait_until prints form_window || { fail "no feedback window ($1)"; report; }
  fwin=$(form_window)
  xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
}
close_form() {
  case $1 in
    close) /usr/bin/python3 "$tests/x11_close.py" "$fwin" ;;
    Alt+F4) xdotool key alt+F4 ;;
  esac
  wait_until prints_nothing form_window || { fail "$1 left the feedback window open"; report; }
}

open_form "first opening"
xdotool type --delay 20 "Eins"
wait_until message_is "Eins" || { fail "the typed message is not in the field: $(message)"; report; }
written="Eins"
round=0
for how in close Alt+F4; do
  round=$((round + 1))
  close_form "$how"
  open_form "after $how"
  wait_until message_is "$written" || fail "the reopened window lost the message after $how: $(message)"
  xdotool type --delay 20 " zwei$round"
  written="$written zwei$round"
  wait_until message_is "$written" || fail "after $how the typing did not go on at the message's end: $(message)"
  # The menu over the window, closed with Escape: the keys come back to the message's end.
  xdotool key ctrl+super+m
  wait_menu shown "hot key over the feedback window ($how)" || report
  focus_menu
  xdotool key Escape
  wait_menu hidden "Escape in the menu ($how)" || report
  wait_until sh -c "[ \"\$(xdotool getwindowfocus)\" = '$fwin' ]" || fail "the feedback window did not get the keys back ($how)"
  xdotool type --delay 20 " drei$round"
  written="$written drei$round"
  wait_until message_is "$written" || fail "after the menu closed the typing did not go on at the end ($how): $(message)"
done

kill -TERM "$pid"
wait_for_end
report
