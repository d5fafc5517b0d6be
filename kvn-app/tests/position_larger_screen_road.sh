#!/usr/bin/env bash
# A menu placed on a larger screen, its place kept in position.toml, opened on a smaller one:
# the menu comes up whole on the screen, rows and all, at scale 1 and at scale 2, instead of
# showing only its heading along the screen's bottom edge with its rows below it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display position-larger-screen 1024x768
window_manager
own_session_bus

m="$work/menu"
mkdir -p "$m"
for i in $(seq 1 30); do : >"$m/Datei $i.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"
pos="$(dirname "$config")/position.toml"

# Hung from its top in the upper half of a screen 2160 pixels high.
for scale in 1 2; do
  printf 'x = 2600\ny = 900\nfrom_bottom = false\npoints = true\n' >"$pos"
  QT_SCALE_FACTOR=$scale start_with_menu
  wait_until window_still "$win"
  read -r x y w h < <(window_box "$win")
  [ -n "${h:-}" ] || { fail "scale $scale: no place of the menu"; report; }
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "scale $scale: the menu stands at $x,$y, ${w}x$h, beyond the 1024x768 screen"
  kill -TERM "$pid"
  wait_for_end
done
report
