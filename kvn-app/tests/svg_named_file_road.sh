#!/usr/bin/env bash
# A launcher's SVG icon whose image element names a file instead of holding its picture, here a
# pipe nobody writes to: the menu keeps answering and the launcher shows the stand-in icon, as
# the log says why. A drawing with text is drawn on the UI thread, which waited for the pipe.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display svg-named-file
own_session_bus
own_accessibility_bus
window_manager

apps="$XDG_DATA_HOME/applications"
export XDG_DATA_DIRS="$work/system"
mkdir -p "$apps" "$HOME/Haupt" "$work/bilder"
: >"$HOME/Haupt/Eins.txt"
mkfifo "$work/bilder/rohr"
printf '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="48" height="48">%s</svg>' \
  "<text x=\"2\" y=\"30\">K</text><image xlink:href=\"$work/bilder/rohr\" width=\"48\" height=\"48\"/>" \
  >"$work/bilder/werkzeug.svg"
printf '[Desktop Entry]\nType=Application\nName=Werkzeug\nExec=/bin/true\nIcon=%s\n' "$work/bilder/werkzeug.svg" \
  >"$apps/kvn-tool.desktop"
printf '[Desktop Entry]\nType=Application\nName=Zweites\nExec=/bin/true\n' >"$apps/kvn-second.desktop"
programs_menu_config "$apps"

# A row's states as a screen reader asks them; nothing when the program does not answer.
answering_row_selected() { timeout 20 /usr/bin/python3 "$tests/atspi_states.py" Korvelin "list item" "$1" 2>/dev/null | grep -qw selected; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task menu:0
wait_menu shown || report
focus_menu
wait_for_log "^Kein Symbol für .*/kvn-tool\.desktop: SVG mit Bild aus einer anderen Datei$"
xdotool key Home
wait_seconds=30 wait_until answering_row_selected Werkzeug || fail "the menu does not answer: Home selected no Werkzeug"
xdotool key Down
wait_seconds=30 wait_until answering_row_selected Zweites || fail "the menu does not answer: Down selected no Zweites"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
