#!/usr/bin/env bash
# Icon pictures replaced while the program runs, as an image editor saves over them: a
# launcher's picture (its Icon= path) and an entry's own icon are drawn anew at the next
# showing, as a mended picture is, not the old pictures until a restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display replaced-icon
own_session_bus
window_manager

pics="$work/bilder"
mkdir -p "$HOME/Haupt" "$pics"
square_png "$pics/bild.png" 0000ff
square_png "$pics/eigen.png" 00ff00
printf '[Desktop Entry]\nType=Application\nName=Bild\nExec=/bin/true\nIcon=%s\n' "$pics/bild.png" \
  >"$HOME/Haupt/Bild.desktop"
: >"$HOME/Haupt/Eins.txt"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
[[entry_override]]
path = "$HOME/Haupt/Eins.txt"
icon = "$pics/eigen.png"
TOML

# Pixels of the shown menu within a few steps of the colour.
shows() { [ "$(menu_pixels_near "$1")" -gt 100 ]; }
shows_both() { shows "$1" && shows "$2"; }
show_once() {
  second_start
  wait_menu shown "$1" || report
  focus_menu
}

start_program
wait_for_log "$all_stages"
show_once 1
wait_until shows_both 0000ff 00ff00 || { fail "the first pictures are not drawn"; report; }
xdotool key Escape
wait_menu hidden 1 || report

square_png "$pics/bild.png" ff0000
square_png "$pics/eigen.png" ffff00
touch -d '+1 hour' "$pics/bild.png" "$pics/eigen.png"
show_once 2
wait_seconds=15 wait_until shows_both ff0000 ffff00 ||
  fail "the replaced pictures are not drawn at the next showing (red $(menu_pixels_near ff0000), yellow $(menu_pixels_near ffff00), old blue $(menu_pixels_near 0000ff), old green $(menu_pixels_near 00ff00))"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
