#!/usr/bin/env bash
# The settings window's sample menu stays inside the stage's frame: with the size at 120 % on
# the Advanced page, the sample's sub-menu that does not fit beside the first level is cut at
# the stage's edge; it neither covers the page's controls (right to left, where it runs towards
# the pages) nor the window's margin (left to right).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display stage-sample-bounds
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# Pixels beside the stage's frame, in strips just outside its left and right edges, that are
# not the window's own background. The stage's edges are those of the dark sample panel bar.
outside_stage() {
  python3 "$tests/x11_grab.py" "$work/settings.png" "$sw" 2>/dev/null || { echo "no picture"; return; }
  PYTHONPATH="$tests" python3 - "$work/settings.png" <<'PY'
import sys
from collections import Counter
from png_pixels import read_png
width, height, rows, ch = read_png(sys.argv[1])
pixel = lambda x, y: tuple(rows[y][x * ch:x * ch + 3])
# Runs of dark pixels along the panel bar, bridging its marks and icons; the widest is the bar.
runs = []
for x in (x for x in range(width) if max(pixel(x, 26)) < 60):
    if runs and x - runs[-1][1] <= 40:
        runs[-1][1] = x
    else:
        runs.append([x, x])
if not runs:
    print("no stage"); sys.exit()
left, right = max(runs, key=lambda run: run[1] - run[0])
strays = 0
for strip in (range(left - 6, left - 1), range(right + 2, right + 7)):
    xs = [x for x in strip if 0 <= x < width]
    cells = [pixel(x, y) for x in xs for y in range(45, height - 80)]
    if not cells:
        continue
    common = Counter(cells).most_common(1)[0][0]
    strays += sum(1 for c in cells if sum(abs(a - b) for a, b in zip(c, common)) > 30)
print(strays)
PY
}
settled_outside() {
  local previous="" now
  for _ in $(seq 1 100); do
    now=$(outside_stage)
    [ "$now" = "$previous" ] && [ "$now" != "no stage" ] && { echo "$now"; return; }
    previous=$now
    sleep 0.3
  done
  echo "$now"
}
while IFS='|' read -r language title advanced; do
  printf 'language = "%s"\nsize_percent = 120\n' "$language" >"$config"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
  wait_settings_window "$title"
  focus_settings
  click_on "page tab" "$advanced"
  # The sample's sub-menu opens after the page's first frame: wait for a still picture.
  strays=$(settled_outside)
  [ "$strays" = 0 ] || fail "in $language the sample menu draws beside the stage's frame: $strays pixels"
  kill -TERM "$pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "exit status $status in $language"
done <<'LANGUAGES'
ar|الإعدادات|متقدم
de|Einstellungen|Erweitert
LANGUAGES
report
