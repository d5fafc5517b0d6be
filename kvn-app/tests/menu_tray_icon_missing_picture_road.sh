#!/usr/bin/env bash
# A separate menu with a tray icon of its own whose picture was deleted, or is damaged, beside
# the program's own icon picture, with the real program and an X11 tray: the menu's tray icon
# shows the program's picture, as one without a picture of its own does, not the built-in icon.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/tray_support.sh"
window_manager

folder=$(dirname "$config")
mkdir -p "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei" "$HOME/Drei" "$folder/icons"
square_png "$folder/app-symbol.png" 00ff00 64
printf 'kein Bild\n' >"$folder/icons/kaputt.png"
cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
app_icon = "custom"
other_roots = [
  { path = "$HOME/Eins", name = "Eins", tray_icon = true, icon = "custom", icon_file = "$folder/icons/gelöscht.png" },
  { path = "$HOME/Zwei", name = "Zwei", tray_icon = true, icon = "custom", icon_file = "$folder/icons/kaputt.png" },
  { path = "$HOME/Drei", name = "Drei", tray_icon = true },
]
TOML
all_docked() { [ "$(grep -c '^dock ' "$docks")" -ge 4 ]; }
# The tray's icons are 24 px squares: each showing the picture adds 576 pixels.
four_green() { [ "$(tray_pixels_near 00ff00)" -ge $((4 * 500)) ]; }

start_x11_tray
start_program
wait_for_log "$all_stages" || report
wait_until all_docked || fail "not every tray icon docked: $(cat "$docks")"
wait_until four_green ||
  fail "the tray icons do not all show the program's picture: $(tray_pixels_near 00ff00) green pixels in $(grep -c '^dock ' "$docks") icons"
report
