#!/usr/bin/env bash
# With "Fade in and out" on and a compositor running, the real program's menu fades in at every
# opening, not only at the first: closed (and faded out to nothing) and opened again, the window
# passes through opacities between transparent and opaque before it stands opaque. The openings
# after the first used to jump from transparent to opaque at once.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xprop
own_display fade-in-again
window_manager
python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
started_pids+=("$!")
compositor_ready() { grep -q ready "$work/compositor"; }
wait_until compositor_ready || { fail "the compositor stand-in did not start: $(cat "$work/compositor")"; report; }

mkdir -p "$HOME/Menü"
for name in Alpha.txt Beta.txt; do printf 'x\n' >"$HOME/Menü/$name"; done
printf 'language = "de"\nroot = "%s"\nuse_fading = true\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"

opacity() { xprop -id "$win" _NET_WM_WINDOW_OPACITY 2>/dev/null; }
# An opaque window carries no opacity.
opaque() { opacity | grep -q 'not found'; }
transparent() { opacity | grep -q ' = 0$'; }
# Closes the shown menu with Escape, given to it as a typed key, and waits until it has faded
# out and is hidden.
close_menu() {
  focus_menu
  xdotool key Escape
  wait_menu hidden "Escape, $1" || report
  wait_until transparent || fail "the closed menu kept the opacity $(opacity) ($1)"
}
# Opens the menu by a second start with a recorder of its opacities running, and waits until it
# stands opaque; the opacities it passed through in $work/opacities.
open_recorded() {
  xprop -spy -id "$win" _NET_WM_WINDOW_OPACITY >"$work/opacities" 2>/dev/null &
  local spy=$!
  started_pids+=("$spy")
  # The recorder prints the value it starts with.
  wait_until test -s "$work/opacities"
  second_start
  wait_menu shown "$1" || report
  wait_until opaque || fail "the menu did not end its fade-in ($1): $(opacity)"
  kill "$spy" 2>/dev/null
  wait "$spy" 2>/dev/null
}
between() { awk -F' = ' '/= /{ if ($2 > 0 && $2 < 4294967295) found = 1 } END { exit !found }' "$work/opacities"; }

start_program
wait_for_log "$all_stages" || report
second_start
wait_menu shown "first opening" || report
wait_until opaque || fail "the first opening did not end its fade-in: $(opacity)"
for round in 2 3; do
  close_menu "before opening $round"
  open_recorded "opening $round"
  between || fail "opening $round jumped to opaque without a fade: $(tr '\n' '|' <"$work/opacities")"
done

kill -TERM "$pid"
wait_for_end
report
