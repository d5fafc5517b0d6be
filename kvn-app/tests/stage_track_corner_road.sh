#!/usr/bin/env bash
# The settings stage's sample menu with strongly rounded corners, with the real program and a
# compositor stand-in: the first sample level's scroll track, which reaches down into the
# level's lower corner, is cut along the corner's rounding like the rest of the level. It used
# to run on square into the corner and stand out of the panel over the backdrop.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display stage-track-corner
window_manager --config-file /dev/null
own_session_bus
# Corners are rounded only under a compositing manager.
/usr/bin/python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
started_pids+=("$!")
wait_until grep -q ready "$work/compositor" || fail "the compositor stand-in did not start: $(cat "$work/compositor")"

sample_desktop
# The track in magenta, a colour nothing else of the window has.
printf 'language = "de"\ncorner_radius_percent = 200\ncolor_scrollbar_background = "#ff00ff"\n' >"$config"
xdotool mousemove 0 0
start_settings_window

# The widths of the magenta track's top and bottom lines in the settings window: "top bottom".
track_ends() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null || return 1
  tests="$tests" /usr/bin/python3 - "$work/window.png" <<'PY'
import os, sys
sys.path.insert(0, os.environ["tests"])
from png_pixels import read_png
width, height, rows, n = read_png(sys.argv[1])
lines = {}
for y in range(height):
    row = rows[y]
    count = sum(1 for x in range(width) if row[x * n] > 200 and row[x * n + 1] < 80 and row[x * n + 2] > 200)
    if count:
        lines[y] = count
if not lines:
    sys.exit(1)
print(lines[min(lines)], lines[max(lines)])
PY
}
track_seen() { read -r top bottom <<<"$(track_ends)" && [ "${top:-0}" -ge 8 ]; }
wait_until track_seen || fail "no scroll track in the sample ($(track_ends))"
# The corner's rounding leaves only the track's inner side on its last line.
[ "${bottom:-0}" -lt $((top * 3 / 4)) ] ||
  fail "the track's last line is $bottom pixels wide as its top line ($top): it stands out of the rounded corner"

[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work"/*.png "$KVN_PICTURE_DIR/"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
