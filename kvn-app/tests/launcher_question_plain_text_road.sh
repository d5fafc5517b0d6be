#!/usr/bin/env bash
# The launcher question shows a launcher's name and command as they are written: markup in
# them (a picture from a file, a colour, as a hostile launcher could use to hide a part of its
# command) is shown as its characters, never drawn.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display launcher-plain-text
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m" "$work/pictures"
square_png "$work/pictures/gruen.png" 00ff00
# Each in the question: a green picture from a file in the name, red letters in the command.
printf '[Desktop Entry]\nType=Application\nName=Bild<img src="file://%s" width="40" height="40">\nExec=/bin/true "<font color=\x27#ff0000\x27><b>ROTROTROT</b></font>"\n' \
  "$work/pictures/gruen.png" >"$m/Markiert.desktop"
chmod 644 "$m/Markiert.desktop"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

question_window() { xdotool search --onlyvisible --name '^Unbekannter Programmstarter$' 2>/dev/null | head -n1; }
# Pixels of the question's window near the colour RRGGBB.
question_pixels_near() {
  python3 "$tests/x11_grab.py" "$work/question.png" "$(question_window)" 2>/dev/null || { echo 0; return; }
  python3 "$tests/png_pixels.py" "$work/question.png" "near:$1" | tail -n1
}
asks_for() { read_out | grep -F 'Befehl: ' | grep -qF ROTROTROT; }

start_with_menu
xdotool key Home Return
wait_until prints question_window || { fail "opening the untrusted launcher asked nothing"; report; }
wait_until asks_for || fail "the question shows no command: $(read_out | tr '\t\n' ' |')"
# The window drawn with its texts: its grab holds the texts' colour.
drawn() { [ "$(question_pixels_near 1c1c1e)" -gt 20 ]; }
wait_until drawn || fail "the question's texts are not drawn"
[ "$(question_pixels_near 00ff00)" -eq 0 ] || fail "the question draws the picture the launcher's name names"
# Red at the command line's opacity over the window's light background.
[ "$(question_pixels_near fc4a4a)" -eq 0 ] || fail "the question draws the launcher's command in the colour its markup asks for"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
