#!/usr/bin/env bash
# Launchers of programs installed under another prefix, whose unthemed icons lie in that data
# folder's pixmaps (/usr/local/share/pixmaps and the like) as a PNG or an XPM picture: each row
# shows its picture, as the desktops do, not the stand-in.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display pixmaps-icon
own_session_bus
own_accessibility_bus
window_manager

prefix="$work/prefix/share"
export XDG_DATA_DIRS="$prefix:/usr/share"
mkdir -p "$HOME/Haupt" "$prefix/pixmaps"
square_png "$prefix/pixmaps/kvn-red.png" ff0000 48
# A 48 x 48 XPM picture of one colour, as older programs ship their icons.
{
  printf '/* XPM */\nstatic char *kvn_blue[] = {\n"48 48 1 1",\n"x c #0000FF",\n'
  for i in $(seq 1 48); do printf '"%s",\n' "$(printf 'x%.0s' $(seq 1 48))"; done
  printf '};\n'
} >"$prefix/pixmaps/kvn-blue.xpm"
launcher() { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=/bin/true\nIcon=%s\n' "$2" "$3" >"$1"; }
launcher "$HOME/Haupt/rot.desktop" Rot kvn-red
launcher "$HOME/Haupt/blau.desktop" Blau kvn-blue
stay_open_config "$HOME/Haupt"

shows() { [ "$(menu_pixels_near "$1")" -gt 100 ]; }

start_with_menu
wait_until shows ff0000 || fail "the launcher whose PNG icon lies in its prefix's pixmaps shows the stand-in"
wait_until shows 0000ff || fail "the launcher whose XPM icon lies in its prefix's pixmaps shows the stand-in"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
