#!/usr/bin/env bash
# The menu of the real program under a panel along the screen's top, as most desktops have
# one: its strut leaves a work area of 773 pixels, whose share for the menu (60 %) is no whole
# number of pixels. Opened, closed and opened again, the menu window is the size the program
# asked the window system for: a size limit a pixel short of it made the window manager shrink
# the window as it mapped, so the picture drawn for the map no longer fitted and every opening
# first showed a plain fill.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop
need_python_xlib
own_display menu-under-panel
window_manager
panel_along_top

# More entries than fit, so that the menu takes its full share of the work area's height.
sample_desktop
for i in $(seq 1 60); do printf 'x\n' >"$HOME/Schreibtisch/Eintrag $i.txt"; done
printf 'log_timing = true\n' >"$config"
start_program
wait_for_log "$all_stages" || report
wait_for_log '^\[vorwärmen\] ' || report

# "W H" of the window as shown, and as the program asked for it.
shown_size() { xwininfo -id "$win" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}'; }
asked_size() { xprop -id "$win" WM_NORMAL_HINTS | sed -n 's/.*user specified size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p'; }
limits() { xprop -id "$win" WM_NORMAL_HINTS | sed -n 's/.*program specified \(minimum\|maximum\) size: \([0-9]*\) by \([0-9]*\).*/\2 \3/p' | sort -u; }
as_asked() { [ -n "$(asked_size)" ] && [ "$(shown_size)" = "$(asked_size)" ] && [ "$(limits)" = "$(asked_size)" ]; }
first_frames() { grep -c '^\[timing\] Hotkey bis erster Frame: ' "$log"; }
drawn_since() { [ "$(first_frames)" -gt "$1" ]; }
for opening in first second third; do
  openings=$(first_frames)
  second_start
  wait_menu shown "$opening opening" || report
  wait_until drawn_since "$openings" || fail "the $opening opening logged no first frame"
  read -r _ height < <(shown_size)
  [ "${height:-0}" -gt 400 ] || fail "the $opening opening's menu is only $(shown_size) (the work area's share is 463.8)"
  wait_until as_asked ||
    { fail "the $opening opening's menu shows at $(shown_size), asked for at $(asked_size), limits $(limits | tr '\n' ' ')"; report; }
  xdotool key Escape
  wait_menu hidden "after the $opening opening's Escape" || report
done
report
