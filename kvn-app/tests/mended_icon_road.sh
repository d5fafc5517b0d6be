#!/usr/bin/env bash
# Damaged icon pictures mended while the program runs: a launcher's picture (its Icon= path)
# and an entry's own icon are read again at the next showing, not after the failure's back-off
# of 30 s; an own icon too large is logged once for each state of its file.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display mended-icon
own_session_bus
window_manager

pics="$work/bilder"
mkdir -p "$HOME/Haupt" "$pics"
printf 'kaputt\n' >"$pics/bild.png"
printf 'kaputt\n' >"$pics/eigen.png"
truncate -s 65M "$pics/riesig.png"
printf '[Desktop Entry]\nType=Application\nName=Bild\nExec=/bin/true\nIcon=%s\n' "$pics/bild.png" \
  >"$HOME/Haupt/Bild.desktop"
: >"$HOME/Haupt/Eins.txt"
: >"$HOME/Haupt/Zwei.txt"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
[[entry_override]]
path = "$HOME/Haupt/Eins.txt"
icon = "$pics/eigen.png"
[[entry_override]]
path = "$HOME/Haupt/Zwei.txt"
icon = "$pics/riesig.png"
TOML

too_large="^Eigenes Symbol zu groß, das des Eintrags bleibt: $pics/riesig\.png$"
# Pixels of the shown menu within a few steps of the colour.
shows() { [ "$(menu_pixels_near "$1")" -gt 100 ]; }
shows_both() { shows 0000ff && shows 00ff00; }
show_once() {
  second_start
  wait_menu shown "$1" || report
  focus_menu
}
close_menu() {
  xdotool key Escape
  wait_menu hidden "$1" || report
}

start_program
wait_for_log "$all_stages"
show_once 1
wait_for_log "^Kein Symbol für path:[0-9]+:$HOME/Haupt/Bild\.desktop: "
wait_for_log "^Kein Symbol für own:$pics/eigen\.png: "
wait_for_log "$too_large"
close_menu 1
# The second showing reads them again (a first failure may pass) and fails them; the third
# finds them held back.
for n in 2 3; do
  show_once "$n"
  close_menu "$n"
done
[ "$(grep -Ec "$too_large" "$log")" -eq 1 ] || fail "the own icon too large is logged at every read"

square_png "$pics/bild.png" 0000ff
square_png "$pics/eigen.png" 00ff00
touch -d '+1 hour' "$pics/riesig.png"
show_once 4
# Well before the back-off of 30 s would end.
wait_seconds=15 wait_until shows_both ||
  fail "the mended pictures are not drawn at the next showing (blue $(menu_pixels_near 0000ff), green $(menu_pixels_near 00ff00))"
wait_for_count "$too_large" 2
close_menu 4

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
