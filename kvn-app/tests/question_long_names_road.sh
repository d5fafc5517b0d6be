#!/usr/bin/env bash
# The launcher question for a launcher whose name is one long word: the name wraps inside the
# window, so that the user reads all of it before trusting the launcher, instead of running
# past the window's right edge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display question-long-names
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
name="Programmstarter_mit_einem_sehr_langen_Namen_ohne_jede_Lücke_1234567890"
printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n' "$name" "$work/nowhere" >"$m/Lang.desktop"
chmod 644 "$m/Lang.desktop"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\n' "$m" >"$config"

question_window() { xdotool search --onlyvisible --name '^Unbekannter Programmstarter$' 2>/dev/null | head -n1; }
# The ink in the window's right margin, 12 px wide: "0 0" while no text reaches into it.
margin_ink() {
  local q w h
  q=$(question_window)
  read -r _ _ w h < <(window_box "$q")
  python3 "$tests/x11_grab.py" "$work/question.png" "$q" 2>/dev/null || return 1
  python3 "$tests/ink_rows.py" "$work/question.png" $((w - 12)) 0 11 "$h"
}
clear_margin() { [ "$(margin_ink)" = "0 0" ]; }

start_with_menu
xdotool key --delay 80 Home Return
wait_until prints question_window || { fail "opening the untrusted launcher asked nothing"; report; }
names_launcher() { read_out | grep -qF "„$name“ starten?"; }
wait_until names_launcher || fail "the question does not name the launcher: $(read_out | grep -F starten)"
wait_until clear_margin || fail "the launcher's name runs into the question's right edge (ink lines, height there: $(margin_ink))"
xdotool key Escape
wait_until prints_nothing question_window || fail "Escape left the question open"

kill -TERM "$pid"
wait_for_end
report
