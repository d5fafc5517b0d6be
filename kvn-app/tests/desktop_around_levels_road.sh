#!/usr/bin/env bash
# Without a compositing manager the real program's menu window shows nothing but its levels:
# below a sub-level shorter than the level before it the desktop shows, not a block of the
# window's fill. The window's outline follows the levels as the user opens the long sub-level
# after the short one and the short one again, and after the menu closed and opened again;
# the levels themselves, their edges included, stay whole. So too when a compositing manager
# goes while the window, opened under it, has an alpha channel.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xsetroot dbus-daemon
own_display desktop-around-levels
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
desktop=3366cc
xsetroot -solid "#$desktop"

menu_folder="$work/menu"
mkdir -p "$menu_folder/Aa Kurz" "$menu_folder/Ab Lang"
for i in $(seq -w 1 14); do printf 'x\n' >"$menu_folder/Datei $i.txt"; done
printf 'x\n' >"$menu_folder/Aa Kurz/k1.txt"
for i in $(seq -w 1 20); do printf 'x\n' >"$menu_folder/Ab Lang/l$i.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nuse_fading = false\n' "$menu_folder" >"$config"

# The screen's colours (rrggbb) at points of the menu window $win, each given as x,y from its
# left and top edge (negative: from its right or bottom edge).
colours_at() {
  local x y w h points=() point px py
  read -r x y w h <<<"$(window_box "$win")"
  [ -n "${h:-}" ] || return 1
  for point in "$@"; do
    px=${point%,*} py=${point#*,}
    [ "$px" -lt 0 ] && px=$((w + px))
    [ "$py" -lt 0 ] && py=$((h + py))
    points+=("$((x + px)),$((y + py))")
  done
  python3 "$tests/x11_grab.py" "$work/screen.png" 2>/dev/null || return 1
  python3 "$tests/png_pixels.py" "$work/screen.png" "${points[@]}" | tail -n +2 | tr '\n' ' '
}
# Whether the desktop shows at the bottom right corner of the window, below the short
# sub-level, while the levels are drawn elsewhere: level 0 at its bottom left corner and its
# left edge, the sub-level at its top and right edges.
level_points="20,-20 0,-60 -40,0 -1,40"
desktop_below_sub_level() {
  local seen colour
  read -r -a seen <<<"$(colours_at -20,-20 $level_points)"
  [ "${#seen[@]}" -eq 5 ] && [ "${seen[0]}" = "$desktop" ] || return 1
  for colour in "${seen[@]:1}"; do [ "$colour" != "$desktop" ] || return 1; done
}
# Whether the long sub-level is drawn there instead.
sub_level_drawn_below() {
  local seen
  read -r -a seen <<<"$(colours_at -20,-20 20,-20)"
  [ -n "${seen[0]:-}" ] && [ "${seen[0]}" != "$desktop" ] && [ -n "${seen[1]:-}" ] && [ "${seen[1]}" != "$desktop" ]
}
short_sub_level() {
  select_row "Aa Kurz" || report
  wait_until rows_are "Aa Kurz|Ab Lang|$(printf 'Datei %02d.txt|' $(seq 1 14))k1.txt|" ||
    fail "the short sub-level did not open ($1): $(rows)"
  wait_until desktop_below_sub_level ||
    fail "below the short sub-level the window does not show the desktop ($1): $(colours_at -20,-20 $level_points)"
}

start_with_menu '^\[vorwärmen\] '
short_sub_level "first opening"
xdotool key Down
wait_until row_selected "Ab Lang" || fail "Down did not select the long folder"
wait_until sub_level_drawn_below ||
  fail "the long sub-level after the short one is not drawn to its bottom: $(colours_at -20,-20 20,-20)"
short_sub_level "the short one again"

xdotool key Escape
wait_menu hidden "Escape"
second_start
wait_menu shown "opened again" || report
focus_menu
short_sub_level "opened again"

# Opened again under a compositor until the window is made with an alpha channel.
python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
compositor=$!
started_pids+=("$compositor")
wait_until grep -q ready "$work/compositor" || fail "the compositor stand-in did not start: $(cat "$work/compositor")"
depth() { xwininfo -id "$win" | awk '/Depth:/ {print $2}'; }
for _ in $(seq 1 20); do
  xdotool key --window "$win" Escape
  wait_menu hidden "Escape under the compositor"
  second_start
  wait_menu shown "opened under the compositor" || report
  [ "$(depth)" = 32 ] && break
done
[ "$(depth)" = 32 ] || fail "the menu window opened under the compositor has depth $(depth), not 32"
focus_menu
kill -TERM "$compositor"
wait "$compositor" 2>/dev/null
short_sub_level "the compositor went"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
if grep -q 'XCB error' "$work/stderr.run"; then fail "X errors: $(grep 'XCB error' "$work/stderr.run" | head -3)"; fi
report
