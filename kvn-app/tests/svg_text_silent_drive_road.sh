#!/usr/bin/env bash
# A launcher's small SVG icon with text on a drive that answers the icon's first read and then
# falls silent: the row shows the drawing and the menu keeps answering keys, since the UI thread
# draws from the bytes already read instead of reading the file again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display svg-text-silent-drive
own_session_bus
own_accessibility_bus
window_manager

apps="$XDG_DATA_HOME/applications"
export XDG_DATA_DIRS="$work/system"
drive="$work/drive"
dead="$work/dead"
mkdir -p "$apps" "$HOME/Haupt" "$drive"
: >"$HOME/Haupt/Eins.txt"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48"><rect width="48" height="48" fill="#3060c0"/>%s</svg>' \
  '<text x="4" y="34" font-size="30" fill="#ffffff">K</text>' >"$work/werkzeug.svg"
# The first opening of the icon reads it whole; every later one waits.
touch "$dead" "$dead".{2..9}
start_blocking_drive "$drive" "$dead" opens "werkzeug.svg=$work/werkzeug.svg"
printf '[Desktop Entry]\nType=Application\nName=Werkzeug\nExec=/bin/true\nIcon=%s\n' "$drive/werkzeug.svg" \
  >"$apps/kvn-tool.desktop"
printf '[Desktop Entry]\nType=Application\nName=Zweites\nExec=/bin/true\n' >"$apps/kvn-second.desktop"
programs_menu_config "$apps"

answering_row_selected() { timeout 20 /usr/bin/python3 "$tests/atspi_states.py" Korvelin "list item" "$1" 2>/dev/null | grep -qw selected; }
second_read_waits() { ls "$dead".*.waits >/dev/null 2>&1; }
shows() { [ "$(menu_pixels_near "$1")" -gt 100 ]; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task menu:0
wait_menu shown || report
focus_menu
xdotool key Home
wait_seconds=30 wait_until answering_row_selected Werkzeug || fail "the menu does not answer: Home selected no Werkzeug"
xdotool key Down
wait_seconds=30 wait_until answering_row_selected Zweites || fail "the menu does not answer: Down selected no Zweites"
wait_until shows 3060c0 || fail "the Werkzeug row does not show its drawing"
second_read_waits && fail "the icon was read again and that read waits on the silent drive: $(ls "$dead".*.waits | tr '\n' ' ')"
rm -f "$dead" "$dead".?

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
