#!/usr/bin/env bash
# A separate menu's tray icon drawn from a small SVG with text on a drive that answers the
# picture's first read and then falls silent, with the real program and an X11 tray: the tray
# shows the drawing and the program still opens its menu, since the UI thread draws from the
# bytes already read instead of reading the file again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/tray_support.sh"
need_fuse
window_manager

drive="$work/drive"
dead="$work/dead"
mkdir -p "$HOME/Menü" "$HOME/Eins" "$drive"
: >"$HOME/Menü/eins.txt"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48"><rect width="48" height="48" fill="#3060c0"/>%s</svg>' \
  '<text x="4" y="34" font-size="30" fill="#ffffff">K</text>' >"$work/eins.svg"
# The first opening of the picture reads it whole; every later one waits.
touch "$dead" "$dead".{2..9}
start_blocking_drive "$drive" "$dead" opens "eins.svg=$work/eins.svg"
cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
close_on_focus_lost = false
other_roots = [{ path = "$HOME/Eins", name = "Eins", tray_icon = true, icon = "custom", icon_file = "$drive/eins.svg" }]
TOML
both_docked() { [ "$(grep -c '^dock ' "$docks")" -ge 2 ]; }
# The tray's icons are 24 px squares, the drawing's blue most of one.
drawn() { [ "$(tray_pixels_near 3060c0)" -ge 300 ]; }
second_read_waits() { ls "$dead".*.waits >/dev/null 2>&1; }

start_x11_tray
start_program
wait_for_log "$all_stages" || report
wait_until both_docked || fail "not every tray icon docked: $(cat "$docks")"
wait_until drawn || fail "the menu's tray icon does not show its drawing: $(tray_pixels_near 3060c0) blue pixels"
second_start --task menu:0
wait_menu shown || fail "the program does not open its menu"
second_read_waits && fail "the picture was read again and that read waits on the silent drive: $(ls "$dead".*.waits | tr '\n' ' ')"
rm -f "$dead" "$dead".?
report
