# Shared by the tests that click the program's tray icons: a display and a session bus of the
# test's own (so that neither another test's windows nor its stand-ins meet ours), the watcher
# stand-in and the panel's calls. Sourced after run_support.sh.
watcher_script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/tray_watcher.py"

own_display tray

own_session_bus

items="$work/items"
start_watcher() {
  : >"$items"
  /usr/bin/python3 "$watcher_script" serve "$items" >"$work/watcher.out" 2>&1 &
  watcher_pid=$!
  started_pids+=("$watcher_pid")
  for _ in $(seq 1 200); do grep -q ready "$work/watcher.out" && return 0; sleep 0.05; done
  fail "the watcher stand-in did not start: $(cat "$work/watcher.out")"
}
stop_watcher() {
  kill "$watcher_pid" 2>/dev/null
  wait "$watcher_pid" 2>/dev/null
}
# Waits until n items registered; 60 s at most.
wait_for_items() {
  for _ in $(seq 1 600); do
    [ "$(wc -l <"$items")" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "fewer than $1 tray items registered"
  return 1
}
# The bus name of the n-th registered item.
tray_item() { sed -n "${1}p" "$items" | cut -d' ' -f1; }
tray() { /usr/bin/python3 "$watcher_script" "$@"; }
# The X11 tray of a light panel (xembed_tray.py); each docked icon adds a line to $docks.
docks="$work/docks"
start_x11_tray() {
  : >"$docks"
  python3 "$(dirname "${BASH_SOURCE[0]}")/xembed_tray.py" "$docks" >"$work/xembed.out" 2>&1 &
  started_pids+=("$!")
  for _ in $(seq 1 200); do grep -qs ready "$work/xembed.out" && return 0; sleep 0.05; done
  fail "the X11 tray stand-in did not start: $(cat "$work/xembed.out")"
}
# The window of the first icon docked in the X11 tray, once it is shown there; empty after a
# minute without.
docked_icon() {
  local icon=""
  for _ in $(seq 1 600); do
    icon=$(sed -n '1s/^dock //p' "$docks")
    [ -n "$icon" ] && xwininfo -id "$icon" 2>/dev/null | grep -q 'Map State: IsViewable' && break
    icon=""
    sleep 0.1
  done
  printf '%s' "$icon"
}
# The pixels within 6 steps of the colour RRGGBB in the shown icons of the X11 tray, all of
# them: a program started again docks anew.
tray_pixels_near() {
  local icon total=0 count here
  here="$(dirname "${BASH_SOURCE[0]}")"
  for icon in $(sed -n 's/^dock //p' "$docks"); do
    window_viewable "$icon" && /usr/bin/python3 "$here/x11_grab.py" "$work/tray.png" "$icon" 2>/dev/null || continue
    count=$(/usr/bin/python3 "$here/png_pixels.py" "$work/tray.png" "near:$1" | tail -n1)
    total=$((total + count))
  done
  echo "$total"
}
# The program's shown windows titled Korvelin of a given size ("width height"): the first
# start's version-1 import question and its tray notice.
shown_of_size() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null); do
    window_box "$id" | grep -q " $1\$" && echo "$id"
  done
}
import_shown() { [ -n "$(shown_of_size "560 340")" ]; }
notice_shown() { [ -n "$(shown_of_size "520 250")" ]; }

# At a first start the version-1 question comes first: closed with Escape, the tray notice
# shows after it.
close_question_for_notice() {
  wait_until import_shown || { fail "no version-1 question at a first start"; report; }
  question=$(shown_of_size "560 340")
  xdotool windowactivate --sync "$question" 2>/dev/null || xdotool windowfocus --sync "$question"
  xdotool key --window "$question" Escape
  wait_until notice_shown || { fail "no tray notice after the question closed"; report; }
}
