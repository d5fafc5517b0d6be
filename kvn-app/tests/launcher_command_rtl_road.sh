#!/usr/bin/env bash
# The launcher question in Arabic, with the real program: the command it names reads as it is
# written, its leading slash in front at the left end of the path, instead of the right-to-left
# line pulling that slash away to the path's far end. The line's leftmost glyph is that slash,
# whose ink keeps to the foot of the line, not the first letter's tall stem.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display launcher-command-rtl
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# Not there, not trusted: opening it asks. A capital first letter stands tall beside the slash.
printf '[Desktop Entry]\nType=Application\nName=Fremd\nExec=/Korvelin\n' >"$m/Fremd.desktop"
chmod 644 "$m/Fremd.desktop"
printf 'root = "%s"\nlanguage = "ar"\nclose_delay_ms = 600000\n' "$m" >"$config"

question_window() { xdotool search --onlyvisible --name '^مُطلِق غير معروف$' 2>/dev/null | head -n1; }
command_box() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | awk -F'\t' '$1 == "label" && $2 ~ /Korvelin/ {print $3; exit}'; }

start_with_menu
xdotool key --delay 80 Home Return
wait_until prints question_window || { fail "opening the untrusted launcher asked nothing"; report; }
qwin=$(question_window)
read -r cx cy cw ch <<<"$(wait_until command_box)" || { fail "the question names no command"; report; }
read -r qx qy _ <<<"$(window_corner "$qwin")"
python3 "$tests/x11_grab.py" "$work/question.png" "$qwin" || { fail "no picture of the question"; report; }
[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/question.png" "$KVN_PICTURE_DIR/launcher_command_rtl.png"
read -r column top bottom <<<"$(python3 "$tests/ink_edge.py" "$work/question.png" $((cx - qx)) $((cy - qy)) "$cw" "$ch" left)"
[ -n "${bottom:-}" ] || { fail "no ink in the command's line"; report; }
[ $((bottom - top)) -le 4 ] ||
  fail "the command's line begins at its left with a glyph $((bottom - top + 1)) px tall (column $column), not the path's slash: the slash went to the path's far end"

xdotool key Escape
kill -TERM "$pid"
wait_for_end
report
