#!/usr/bin/env bash
# The real program's menu dragged by its header from the screen's upper half into its lower
# half with a sub-level open: once let go, the sub-level stays beside its folder's row, where
# it is drawn and takes the pointer, and not at the window's bottom edge, where it was drawn
# while its place (and the window's shape) stayed beside the row.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xsetroot dbus-daemon
own_display dragged-menu-sub-level
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
desktop=3366cc
xsetroot -solid "#$desktop"

menu_folder="$work/menu"
mkdir -p "$menu_folder/Aa Kurz"
for i in $(seq -w 1 14); do printf 'x\n' >"$menu_folder/Datei $i.txt"; done
printf 'x\n' >"$menu_folder/Aa Kurz/k1.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nuse_fading = false\n' "$menu_folder" >"$config"
printf 'x = 400\ny = 100\nfrom_bottom = false\npoints = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

# Whether the sub-level's row stands level with its folder's row (within half a row) and is
# drawn there; what was seen in $seen.
beside_folder_row() {
  local fx fy fw fh kx ky kw kh colour
  read -r fx fy fw fh <<<"$(box "list item" "Aa Kurz")"
  read -r kx ky kw kh <<<"$(box "list item" "k1.txt")"
  seen="folder row at ${fy:-?}, sub-level row at ${ky:-?}"
  [ -n "${kh:-}" ] && [ -n "${fh:-}" ] || return 1
  python3 "$tests/x11_grab.py" "$work/screen.png" 2>/dev/null || return 1
  colour=$(python3 "$tests/png_pixels.py" "$work/screen.png" "$((kx + kw / 2)),$((ky + kh / 2))" | tail -n1)
  seen="$seen, its middle $colour"
  [ $(((ky - fy) * (ky - fy) * 4)) -le $((fh * fh)) ] && [ "$colour" != "$desktop" ]
}

start_with_menu '^\[vorwärmen\] '
select_row "Aa Kurz" || report
sub_level_open() { rows | grep -q '|k1.txt|$'; }
wait_until sub_level_open || fail "the sub-level did not open: $(rows)"
wait_until beside_folder_row || fail "before the drag the sub-level is not beside its row: $seen"

# The header dragged down by 160 pixels in steps, as a hand drags it.
read -r wx wy _ <<<"$(window_box "$win")"
xdotool mousemove $((wx + 60)) $((wy + 20))
wait_until prints row_point "Aa Kurz" >/dev/null
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((wx + 60)) $((wy + 20 + 16 * step))
  sleep 0.1
done
moved() { [ "$(window_box "$win" | cut -d' ' -f2)" -gt $((wy + 100)) ]; }
wait_until moved || fail "the window did not follow the drag: $(window_box "$win")"
xdotool mouseup 1
wait_until window_still "$win"
wait_until beside_folder_row || fail "after the drag the sub-level is not beside its row: $seen"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
