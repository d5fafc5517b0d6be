#!/usr/bin/env bash
# Entries dragged out of the live menu into another program, end to end: a small XDND drop
# target of another X client receives "text/uri-list" with exactly the dragged path, and a
# third program asking for the drag's selection gets nothing. A target that takes the drop but
# never says it finished does not hold the menu: it still closes on Escape. Escape pressed while
# the button is held over a target ends the drag there: the target gets nothing, the menu stays,
# also when the press reaches the menu only after the drag has ended (a busy program).
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop
need_python_xlib
. "$tests/tray_support.sh"
window_manager

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
printf 'a\n' >"$desktop/Alpha.txt"
printf 'b\n' >"$desktop/Beta mit Leerzeichen.txt"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
# A close delay longer than the test: the menu closes only when something closes it.
printf 'language = "de"\nclose_after_open = true\nclose_delay_ms = 600000\n' >"$config"

press() { xdotool key --delay 60 "$@"; }
rows_are() { [ "$(row_lines | wc -l)" = "$1" ]; }
# Starts a drop target; waits for its window.
target() {
  /usr/bin/python3 "$tests/xdnd_target.py" "$@" >"$work/target.out" 2>&1 &
  target_pid=$!
  started_pids+=("$target_pid")
  wait_until grep -q ready "$work/target.out" || fail "the drop target did not start: $(cat "$work/target.out")"
  target_shown() { [ -n "$(xdotool search --onlyvisible --name '^Ablageziel$' 2>/dev/null)" ]; }
  wait_until target_shown || fail "no drop target window"
}
# Presses on a row of the menu and drags it onto the target window; with "focus" the target
# takes the focus while the button is still held, as some programs do on a drag's entry; with
# "escape" and the target's output file Escape is pressed once the drag is over the target and
# held until the drag has ended, then the button is let go.
drag_row_out() {
  local y="$1" x0 y0 target_win
  xdotool mousemove --window "$win" 40 "$y" mousedown 1
  sleep 0.2
  for step in 1 2 3 4; do xdotool mousemove --window "$win" $((40 + step * 4)) "$y"; sleep 0.05; done
  target_win=$(xdotool search --onlyvisible --name '^Ablageziel$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$target_win")"
  x0=$X y0=$Y
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x0 + 150 - (10 - step) * 20)) $((y0 + 150))
    sleep 0.08
  done
  [ "${2:-}" = focus ] && xdotool windowactivate --sync "$target_win"
  if [ "${2:-}" = escape ]; then
    # The drag thread reads the key's state, so it ends the drag while the press is held back;
    # the button goes up before the menu has the press.
    wait_until test -e "$3.entered" || fail "the drag did not reach the target"
    xdotool keydown Escape
    wait_until drag_ended || fail "Escape did not end the drag"
    xdotool keyup Escape
  else
    sleep 0.5
  fi
  xdotool mouseup 1
}
drag_ended() { ! thread_runs "$pid" drag; }
open_menu() {
  tray activate "$(tray_item 1)"
  wait_menu shown || report
  level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
  wait_until rows_are 2 || fail "level 0 shows $(row_lines | wc -l) rows, 2 expected"
}

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1

# The target's window comes first: a window mapped later takes the focus, which closes the menu.
target "$work/dropped" --steal
open_menu
drag_row_out "$(row_lines | sed -n 2p)"
expected="file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$desktop/Beta mit Leerzeichen.txt")"
wait_until test -f "$work/dropped" || fail "the drop target received nothing: $(cat "$work/target.out")"
[ "$(tr -d '\r' <"$work/dropped" 2>/dev/null)" = "$expected" ] || fail "the target received: $(cat "$work/dropped" 2>/dev/null), expected $expected"
grep -qx 'stolen: refused' "$work/dropped.stolen" 2>/dev/null || fail "another program read the drag: $(cat "$work/dropped.stolen" 2>/dev/null)"
[ -f "$desktop/Beta mit Leerzeichen.txt" ] || fail "dragging out removed the file"
kill "$target_pid" 2>/dev/null
wait_menu hidden "after a drop, with close_after_open"

# Escape over a target cancels the drag, also when its press reaches the menu only after the
# drag has ended on it, as in a busy program: the press is held back until the button is up.
target "$work/cancelled"
open_menu
/usr/bin/python3 "$tests/key_holdback.py" Escape "$work/go" "$win" >"$work/holdback.out" 2>&1 &
started_pids+=("$!")
wait_until grep -q ready "$work/holdback.out" || fail "the key holdback did not start: $(cat "$work/holdback.out")"
drag_row_out "$(row_lines | sed -n 2p)" escape "$work/cancelled"
wait_until test -e "$work/cancelled.left" || fail "Escape did not end the drag over the target"
# The press comes a second late, as from a busy program: after the release, and later than a
# toolkit waits before it reports a change of the focus.
sleep 1
touch "$work/go"
wait_until grep -q sent "$work/holdback.out" || fail "the held Escape did not go on: $(cat "$work/holdback.out")"
holds_for 2 test ! -e "$work/cancelled" || fail "the drag cancelled with Escape was dropped: $(cat "$work/cancelled")"
[ -f "$desktop/Beta mit Leerzeichen.txt" ] || fail "the cancelled drag removed the file"
kill "$target_pid" 2>/dev/null
[ -n "$(menu_window)" ] || fail "Escape during the drag closed the menu"
xdotool windowactivate --sync "$win" 2>/dev/null
press Escape
wait_menu hidden "after a cancelled drag"

# A target that takes the focus during the drag and never finishes: the held button keeps the
# menu through the focus loss, and afterwards the menu still answers its keys.
target "$work/hostile" --hostile
open_menu
drag_row_out "$(row_lines | sed -n 1p)" focus
wait_until test -f "$work/hostile" || fail "the hostile target received nothing"
[ -n "$(menu_window)" ] || fail "the focus loss during the drag closed the menu"
xdotool windowactivate --sync "$win" 2>/dev/null
press Escape
wait_menu hidden "after a drop that never finished"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
