#!/usr/bin/env bash
# The copy-or-move question shows the names of what is dropped, where it comes from and what
# is already there as they are written: markup in a file's or a folder's name (a colour, as a
# name could use to stand out or to hide a part of itself) is shown as its characters, never
# drawn.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display copy-move-plain-text
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ablage"
name="<font color='#00ff00'>GRUENGRUEN.txt"
printf 'alt\n' >"$m/Ablage/$name"
# The folder the file comes from, named for the source line.
src="$work/<font color='#00ff00'>QUELLE"
mkdir -p "$src"
printf 'neu\n' >"$src/$name"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\ndrop_action = "copy"\n' \
  "$m" >"$config"

dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_pixels_near() {
  python3 "$tests/x11_grab.py" "$work/question.png" "$(dialog_window)" 2>/dev/null || { echo 0; return; }
  python3 "$tests/png_pixels.py" "$work/question.png" "near:$1" | tail -n1
}
asks_about() { read_out_has "label	„$name“ nach „Ablage“ kopieren oder verschieben?	"; }

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$src/$name" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_until prints dialog_window || { fail "the taken name asked nothing"; report; }
wait_until asks_about || fail "the question does not name the file: $(read_out | grep 'verschieben' | tr '\t' ' ')"
# The window drawn with its texts: its grab holds the texts' colour.
drawn() { [ "$(dialog_pixels_near 1c1c1e)" -gt 20 ]; }
wait_until drawn || fail "the question's texts are not drawn"
green=$(dialog_pixels_near 00ff00)
[ "$green" -eq 0 ] || fail "the question draws a name in the colour its markup asks for ($green green pixels)"

xdotool key Escape
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
