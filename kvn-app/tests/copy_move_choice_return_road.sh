#!/usr/bin/env bash
# The copy-or-move question by keys alone, with the real program under openbox: Tab to the
# "same name" list, Down to "Ersetzen" and Return answers with the default answer and that
# choice, as Return does on the buttons: the dropped file replaces the one of its name. With
# Up back to "Beide behalten", Return keeps both, and Ctrl+Z takes that copy back.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display copy-move-choice-return
window_manager
own_session_bus
listen_to_focus

m="$work/menu"
mkdir -p "$m/Ablage"
printf 'alt\n' >"$m/Ablage/Brief.txt"
src="$work/quelle"
mkdir -p "$src"
printf 'neu\n' >"$src/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\ndrop_action = "copy"\n' \
  "$m" >"$config"
press() { xdotool key --delay 60 "$@"; }
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_gone() { [ -z "$(dialog_window)" ]; }
on_list() { last_focused | grep -q '^combo box'; }
focus_events() { wc -l <"$work/focused" 2>/dev/null || echo 0; }
focus_moved_since() { [ "$(focus_events)" -gt "$1" ]; }
# Drops Brief.txt on Ablage, goes to the list by Tab, takes the keys $1 there, which choose $2,
# and answers by Return.
answer_on_list() {
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$src/Brief.txt" >"$work/xdnd.out" 2>&1 ||
    fail "the drop of Brief.txt was not finished: $(cat "$work/xdnd.out")"
  wait_until dialog_shown || { fail "the taken name asked nothing"; report; }
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  for _ in 1 2 3 4 5 6; do
    on_list && break
    seen=$(focus_events)
    press Tab
    wait_until focus_moved_since "$seen"
  done
  on_list || { fail "Tab did not reach the choice list: $(last_focused)"; return; }
  # shellcheck disable=SC2086
  press $1
  wait_until read_out_has "text		$2" || fail "$1 did not choose \"$2\""
  press Return
  wait_until dialog_gone || fail "Return on the list at \"$2\" did not answer the question"
}

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')

answer_on_list Down Ersetzen
wait_until grep -qx neu "$m/Ablage/Brief.txt" || fail "Return with \"Ersetzen\" did not replace Brief.txt: $(cat "$m/Ablage/Brief.txt")"
[ ! -e "$m/Ablage/Brief 2.txt" ] || fail "Return with \"Ersetzen\" kept both"

printf 'alt\n' >"$m/Ablage/Brief.txt"
answer_on_list "Down Up" "Beide behalten"
wait_until test -f "$m/Ablage/Brief 2.txt" || fail "Return with \"Beide behalten\" did not copy beside it: $(ls "$m/Ablage" | tr '\n' '|')"
wait_menu shown
focus_menu
press ctrl+z
wait_until test ! -e "$m/Ablage/Brief 2.txt" || fail "Ctrl+Z left the copy Brief 2.txt"
[ "$(cat "$m/Ablage/Brief.txt")" = alt ] || fail "Ctrl+Z changed Brief.txt"

kill -TERM "$pid"
wait_for_end
report
