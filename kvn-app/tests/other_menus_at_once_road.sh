#!/usr/bin/env bash
# Two additional menus asked for at the same moment, by two second starts or by a second start
# and the other menu's hot key: the menu asked last is on the screen, under a window manager
# with its frames, and stays there. Each pair is asked many times, as the window manager takes
# the first menu's window in at a moment of its own.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display other-menus-at-once
window_manager
own_session_bus
own_accessibility_bus

two_other_menus control+shift+Digit2
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages" || report
wait_for_log '^Hotkey:        control\+shift\+Digit2$' || report
main=$pid
xdotool mousemove 1000 100

# Both second starts end with status 0.
both_ended() {
  local started
  for started in "$@"; do
    pid=$started
    wait_for_end
    [ "$status" -eq 0 ] || fail "a second start ended with $status"
  done
  pid=$main
}
pair_of_starts() {
  local first second
  start_program --task menu:0
  first=$pid
  start_program --task menu:1
  second=$pid
  both_ended "$first" "$second"
}
start_and_hot_key() {
  local first
  start_program --task menu:0
  first=$pid
  xdotool key ctrl+shift+2
  both_ended "$first"
}

for round in $(seq 1 12); do
  for pair in pair_of_starts start_and_hot_key; do
    $pair
    wait_until prints menu_window || { fail "no menu on the screen after $pair (round $round); rows: $(rows)"; report; }
    holds_for 1 prints menu_window || { fail "the menu left the screen after $pair (round $round); rows: $(rows)"; report; }
    win=$(menu_window)
    # The shown menu asked again closes it.
    case "$(rows)" in
      *eins.txt*) second_start --task menu:0 ;;
      *zwei.txt*) second_start --task menu:1 ;;
      *) fail "neither menu's rows after $pair (round $round): $(rows)"; report ;;
    esac
    wait_menu hidden "after the shown menu was asked again (round $round)" || report
  done
done

kill -TERM "$main"
wait_for_end
report
