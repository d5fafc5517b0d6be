#!/usr/bin/env bash
# The real program follows the compositing manager while it runs: without one the menu window
# is opaque, with square corners and its level's edge drawn; when one starts the corners
# become transparent from the next opening on, and when it stops again they are opaque at
# once, all without a restart. Its
# native window has an alpha channel only while one runs (without one the X server would
# compose the 32-bit window itself at every map): from the next opening after a compositor
# came or went, drawn as before and without an X error.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo
own_display compositor-look
window_manager

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
for name in Alpha.txt Beta.txt Gamma.txt; do printf 'x\n' >"$desktop/$name"; done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'menu_style = "cards"\nrounded_corners = true\nuse_fading = false\nclose_on_focus_lost = false\n' >"$config"

# The colours of the window's pixels at x,y (from the left and the top; a negative y counts
# from the bottom), as "r,g,b" each.
pixels() {
  python3 "$tests/x11_grab.py" "$work/look.png" "$win" || { echo "no picture"; return; }
  python3 - "$work/look.png" "$@" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
width, height = struct.unpack(">II", data[16:24])
pos, idat = 8, b""
while pos < len(data):
    size, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + size]
    pos += 12 + size
raw = zlib.decompress(idat)
out = []
for arg in sys.argv[2:]:
    x, y = (int(v) for v in arg.split(","))
    y = y if y >= 0 else height + y
    at = y * (width * 3 + 1) + 1 + x * 3
    out.append("%d,%d,%d" % tuple(raw[at:at + 3]))
print(" ".join(out))
PY
}
depth() { xwininfo -id "$win" | awk '/Depth:/ {print $2}'; }
expect_depth() {
  local seen
  seen=$(depth)
  [ "$seen" = "$1" ] || fail "the menu window's depth is ${seen:-unknown}, not $1 ($2)"
}
dark() { local r g b; IFS=, read -r r g b <<<"$1"; [ $((r + g + b)) -lt 60 ]; }
light() { local r g b; IFS=, read -r r g b <<<"$1"; [ $((r + g + b)) -gt 690 ]; }
# Waits until the window's top-left and bottom-left corners look as asked ("opaque" or
# "transparent"); 20 s at most.
wait_corners() {
  local seen
  for _ in $(seq 1 200); do
    seen=$(pixels 1,1 1,-2)
    if [ "$1" = opaque ] && light "${seen% *}" && light "${seen#* }"; then return 0; fi
    if [ "$1" = transparent ] && dark "${seen% *}" && dark "${seen#* }"; then return 0; fi
    sleep 0.1
  done
  fail "the corners are not $1 ($2): $seen"
}

start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
xdotool key ctrl+super+m
wait_menu shown
# No compositor: opaque, square, and the level's left edge drawn in a colour of its own.
wait_corners opaque "no compositor at the start"
expect_depth 24 "no compositor at the start"
read -r edge inside < <(pixels 0,60 6,60)
[ "$edge" != "$inside" ] || fail "no edge at the level's side: $edge as inside"

# A compositor starts: the shown window has no alpha channel, so its corners stay opaque
# (transparent ones would be black) until it is opened again.
python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
compositor=$!
started_pids+=("$compositor")
for _ in $(seq 1 200); do grep -q ready "$work/compositor" && break; sleep 0.05; done
grep -q ready "$work/compositor" || fail "the compositor stand-in did not start: $(cat "$work/compositor")"
corners_opaque() { local seen; seen=$(pixels 1,1 1,-2); light "${seen% *}" && light "${seen#* }"; }
holds_for 2 corners_opaque || fail "the shown window without alpha drew black corners: $(pixels 1,1 1,-2)"

# Opened again under it, twice: made anew with an alpha channel, the corners transparent and
# the rows drawn.
reopen() {
  xdotool key ctrl+super+m
  wait_menu hidden "$1"
  sleep 0.3  # a press right after a close is the same press
  xdotool key ctrl+super+m
  wait_menu shown "$1"
}
for round in 1 2; do
  reopen "under the compositor, round $round"
  wait_corners transparent "opened again under the compositor, round $round"
  expect_depth 32 "opened again under the compositor, round $round"
  read -r inside < <(pixels 6,60)
  light "$inside" || fail "the reopened window is not drawn inside: $inside"
done

# It stops: opaque again, no black corners.
kill -TERM "$compositor"
wait "$compositor" 2>/dev/null
wait_corners opaque "the compositor stopped"

# Closed and opened again without one, twice: still opaque, and opaque inside its window.
for round in 1 2; do
  reopen "without the compositor, round $round"
  wait_corners opaque "opened again, round $round"
  expect_depth 24 "opened again without the compositor, round $round"
done
kill -0 "$pid" 2>/dev/null || fail "the program ended"
if grep -q 'XCB error' "$work/stderr.run"; then fail "X errors: $(grep 'XCB error' "$work/stderr.run" | head -3)"; fi
report
