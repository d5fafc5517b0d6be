#!/usr/bin/env bash
# The settings window at twice the scale on a screen of 1280 x 800 under openbox with its frame,
# a stage narrowed to a strip: with the pointer on the size row (or the width row) the sample
# menu's growing corner (its trailing edge) carries the handle near the stage's trailing edge,
# and its value ("100 %") sits whole inside the stage, on the handle's inner side, instead of
# running off the window.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-size-value-room 1280x800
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
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Position und Größe" ||
  { fail "no Position and size page to choose"; report; }

# Boxes in the screen's logical pixels, half its own: the page's slider named NAME, the stage's
# handle (the small slider of that name) and the stage's help line at the window's foot.
boxes() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null; }
page_slider() { boxes | awk -F'\t' -v name="$1" '$1 == "slider" && $2 == name {split($3, b, " "); if (b[3] > 20) {print $3; exit}}'; }
handle_box() { boxes | awk -F'\t' -v name="$1" '$1 == "slider" && $2 == name {split($3, b, " "); if (b[3] < 20) {print $3; exit}}'; }
help_box() {
  boxes | awk -F'\t' -v foot=$(((win_y + win_h) / 2)) -v middle=$(((win_x + win_w / 2) / 2)) '
    $1 == "label" { split($3, b, " "); if (b[2] + b[4] == foot && b[1] > middle) { print $3; exit } }'
}
# The bubble's text ink (dark on the light bubble) in the band through the handle's middle,
# beside the handle: it must be there and lie between the stage's two edges (window pixels).
value_ink() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/stage.png" "$sw" 2>/dev/null || return 1
  tests="$tests" /usr/bin/python3 - "$work/stage.png" $((help_x * 2 - win_x)) $(((help_x + help_w) * 2 - win_x)) \
    $((hx * 2 - win_x)) $(((hx + hw) * 2 - win_x)) $(((hy + hh / 2) * 2 - win_y)) <<'PY'
import os, sys
sys.path.insert(0, os.environ["tests"])
from png_pixels import read_png
path, stage_left, stage_right, handle_left, handle_right, middle = sys.argv[1], *map(int, sys.argv[2:7])
width, _, rows, channels = read_png(path)
inked = [x for y in range(middle - 8, middle + 9) for x in range(stage_left, width)
         if not handle_left - 2 <= x < handle_right + 2 and sum(rows[y][x * channels:x * channels + 3]) < 330]
if not inked:
    print("no value beside the handle")
elif max(inked) >= stage_right or max(inked) >= width - 2:
    print("the value runs from x=%d to x=%d, past the stage's edge at x=%d (window %d wide)"
          % (min(inked), max(inked), stage_right, width))
else:
    print("inside %d..%d" % (min(inked), max(inked)))
PY
}
inside() { value_ink | grep -q '^inside '; }
for name in Größe Breite; do
  wait_until prints page_slider "$name" || { fail "the page shows no slider $name"; continue; }
  read -r px py pw ph <<<"$(page_slider "$name")"
  xdotool mousemove $(((px + pw / 2) * 2)) $(((py + ph / 2) * 2))
  wait_until prints handle_box "$name" || { fail "no $name handle on the stage"; continue; }
  wait_until prints help_box || { fail "the stage's help line is not read out"; continue; }
  read -r hx hy hw hh <<<"$(handle_box "$name")"
  read -r help_x _ help_w _ <<<"$(help_box)"
  wait_until inside || fail "$name: $(value_ink)"
done
report
