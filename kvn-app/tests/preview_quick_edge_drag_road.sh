#!/usr/bin/env bash
# A quick drag of the preview's left edge with the real program under openbox, made while the
# program is too busy to take the press at once (held with SIGSTOP, so the press, the moves and
# the release all wait for it): the window widens to the left by the pointer's travel and then
# stays put, not left in a resize that follows the pointer with no button held.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-quick-edge
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m"
printf 'eins\nzwei\n' >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[vorwärmen\] '
xdotool key --window "$win" --delay 80 Down space
wait_until previewing Anton || { fail "no preview window for Anton"; report; }
preview=$(xdotool search --onlyvisible --name '^Vorschau: Anton$' | head -n1)
wait_until prints window_box "$preview" || { fail "the preview window has no box"; report; }
read -r px py pw ph <<<"$(window_box "$preview")"
[ "$px" -ge 100 ] || { fail "the preview at x $px leaves no room to its left"; report; }

box_is() { [ "$(window_box "$preview")" = "$1" ]; }
quick_left_drag() {  # the box the drag must give
  xdotool mousemove --window "$preview" 1 $((ph / 2))
  kill -STOP "$pid"
  local moves=() i
  for i in $(seq 1 25); do moves+=(mousemove_relative -- -2 0); done
  xdotool mousedown 1 "${moves[@]}" mouseup 1
  kill -CONT "$pid"
  wait_until box_is "$1" || fail "a quick 50 px drag of the left edge gave $(window_box "$preview"), not $1"
  # Nothing may go on resizing once the pointer leaves the edge without a button.
  xdotool mousemove_relative 150 0
  holds_for 2 box_is "$1" || fail "the window went on following the pointer after the release: $(window_box "$preview")"
}
quick_left_drag "$((px - 50)) $py $((pw + 50)) $ph"
# The same again from where it stands now.
read -r px py pw ph <<<"$(window_box "$preview")"
quick_left_drag "$((px - 50)) $py $((pw + 50)) $ph"
remembered() { python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb")).get("preview_size"))' "$config"; }
remembered_is() { [ "$(remembered)" = "$1" ]; }
wait_until remembered_is "[$((pw + 50)), $ph]" || fail "the size was not remembered: $(remembered)"

kill -TERM "$pid"
wait_for_end
report
