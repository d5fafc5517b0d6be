#!/usr/bin/env bash
# The settings window at twice the scale on a screen of 1280 x 800 under openbox with its frame:
# the screen leaves it less than its least width and the stage gives up the difference, a strip
# too narrow for the sample taskbar's clock. What does not fit is left out: the taskbar keeps
# its margins at both ends free, as at any width, nothing cut at the stage's edge or drawn under
# the clock.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-scaled-taskbar 1280x800
window_manager
own_session_bus
own_accessibility_bus
sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\n' >"$config"
export QT_SCALE_FACTOR=2
start_settings_window
focus_settings
wait_until window_still "$sw"
read -r win_x win_y win_w win_h <<<"$(window_box "$sw")"

# The stage's help line spans the stage's content and ends at the window's foot (in the
# screen's logical pixels, half its own): x y w h.
help_box() {
  /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null |
    awk -F'\t' -v foot=$(((win_y + win_h) / 2)) -v middle=$(((win_x + win_w / 2) / 2)) '
      $1 == "label" { split($3, b, " "); if (b[2] + b[4] == foot && b[1] > middle) { print $3; exit } }'
}
wait_until prints help_box || { fail "the stage's help line is not read out"; report; }
read -r help_x help_y help_w _ <<<"$(help_box)"
[ "$help_w" -lt 200 ] || fail "the stage is not narrowed by the screen: its content is $help_w wide"

# The taskbar's tile row, through its middle, 31 px above the help line; both margins of
# 12 px (in screen pixels, twice that) show the bar's own colour and nothing on it.
margins_free() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/stage.png" "$sw" 2>/dev/null || return 1
  tests="$tests" /usr/bin/python3 - "$work/stage.png" "$(((help_x * 2) - win_x))" "$((help_w * 2))" "$(((help_y - 31) * 2 - win_y))" <<'PY'
import os, sys
sys.path.insert(0, os.environ["tests"])
from png_pixels import read_png
path, left, width, y = sys.argv[1], *map(int, sys.argv[2:5])
picture_width, _, rows, channels = read_png(path)
row = rows[y]
pixel = lambda x: tuple(row[x * channels:x * channels + 3])
edges = [pixel(x) for x in list(range(left + 2, left + 22)) + list(range(left + width - 22, left + width - 2))]
worst = max(max(abs(a - b) for a, b in zip(p, edges[0])) for p in edges)
if worst > 8:
    print("leading %s, trailing %s" % ("%02x%02x%02x" % edges[0], "%02x%02x%02x" % edges[-1]))
    sys.exit(1)
PY
}
wait_until margins_free || fail "the sample taskbar draws into its margins on the narrow stage: $(margins_free)"
report
