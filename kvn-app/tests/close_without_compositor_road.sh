#!/usr/bin/env bash
# With "Fade in and out" on and no compositor, Escape hides the real program's menu at once: a
# fade nobody can see is not run. The menu used to stay on screen for the length of a fade-out,
# its window's opacity told again at each of the fade's steps. Each removal of the opacity is seen
# here by keeping one on the window: the close may take it away once, a fade's steps again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xprop
own_display close-without-compositor
window_manager

mkdir -p "$HOME/Menü"
for name in Alpha.txt Beta.txt; do printf 'x\n' >"$HOME/Menü/$name"; done
printf 'language = "de"\nroot = "%s"\nuse_fading = true\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"

mark() { xprop -id "$win" -f _NET_WM_WINDOW_OPACITY 32c -set _NET_WM_WINDOW_OPACITY "$1"; }
# Puts the opacity back at once whenever the program takes it away, and records every change.
watch_opacity() {
  : >"$work/opacities"
  xprop -spy -id "$win" _NET_WM_WINDOW_OPACITY 2>/dev/null | while IFS= read -r line; do
    printf '%s\n' "$line" >>"$work/opacities"
    case $line in *"not found"*) mark 4294967295 ;; esac
  done &
  started_pids+=("$!")
  wait_until test -s "$work/opacities"
}
removals() { grep -c 'not found' "$work/opacities"; }

start_program
wait_for_log "$all_stages" || report
for round in 1 2; do
  second_start
  wait_menu shown "opening $round" || report
  mark 4294967295
  watch_opacity
  seen() { grep -q ' = 4294967295$' "$work/opacities"; }
  wait_until seen || fail "the opacity put on the window was not seen (round $round)"
  before=$(removals)
  focus_menu
  xdotool key Escape
  wait_menu hidden "Escape, round $round" || report
  # A value of the road's own, seen after every change the program made before it.
  mark 1234
  synced() { grep -q ' = 1234$' "$work/opacities"; }
  wait_until synced || fail "the road's own opacity was not seen (round $round)"
  taken=$(($(removals) - before))
  [ "$taken" -le 1 ] ||
    fail "round $round: the menu went on fading after Escape without a compositor: its opacity was taken away $taken times: $(tr '\n' '|' <"$work/opacities")"
  pkill -f "xprop -spy -id $win" 2>/dev/null
done

kill -TERM "$pid"
wait_for_end
report
