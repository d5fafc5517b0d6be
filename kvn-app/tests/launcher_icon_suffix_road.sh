#!/usr/bin/env bash
# Launchers that name their theme icon with the file's extension (Icon=kvn-tool.png, a slip
# the desktops forgive), in a menu folder and in the programs menu: each row shows that icon,
# not the stand-in, as does the one named without it. An icon named by its full path shows too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display launcher-icon-suffix
own_session_bus
own_accessibility_bus
window_manager

apps="$XDG_DATA_HOME/applications"
icons="$XDG_DATA_HOME/icons/hicolor/48x48/apps"
export XDG_DATA_DIRS="$work/system"
mkdir -p "$apps" "$icons" "$work/system/applications" "$HOME/Haupt" "$work/bilder"
printf '[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Fixed\n' \
  >"$XDG_DATA_HOME/icons/hicolor/index.theme"
square_png "$icons/kvn-red.png" ff0000 48
square_png "$icons/kvn-green.png" 00ff00 48
square_png "$work/bilder/blau.png" 0000ff 48
launcher() { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=/bin/true\nIcon=%s\n' "$2" "$3" >"$1"; }
launcher "$HOME/Haupt/rot.desktop" Rot kvn-red.png
launcher "$HOME/Haupt/gruen.desktop" Grün kvn-green
launcher "$HOME/Haupt/blau.desktop" Blau "$work/bilder/blau.png"
launcher "$apps/kvn-rot.desktop" Rot kvn-red.png
programs_menu_config "$apps"

shows() { [ "$(menu_pixels_near "$1")" -gt 100 ]; }

start_with_menu
wait_until shows 00ff00 || fail "the launcher whose icon is named plainly shows no icon"
wait_until shows 0000ff || fail "the launcher whose icon is named by its path shows no icon"
wait_until shows ff0000 || fail "the launcher whose icon is named kvn-red.png shows the stand-in in the menu folder"
xdotool key Escape
wait_menu hidden "after Escape"
second_start --task menu:0
wait_menu shown || report
wait_until shows ff0000 || fail "the launcher whose icon is named kvn-red.png shows the stand-in in the programs menu"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
