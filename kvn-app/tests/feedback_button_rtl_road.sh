#!/usr/bin/env bash
# The beetle on the footer of an Arabic menu, with the real program: the first level opens
# wider than it was made (a long name), and the beetle stands at once at its end of the
# footer, the level's left-hand end mirrored to the right, 14 px in, and stays there, instead
# of creeping there over 16 s from where the narrower level had it, hidden while it crosses
# the footer's text.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display feedback-button-rtl
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ein Unterordner mit einem recht langen Namen"
: >"$m/Brief.txt"
printf 'root = "%s"\nlanguage = "ar"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

beetle() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | awk -F'\t' '$1 == "push button" && $3 ~ / 14 14$/ {print $3; exit}'; }
level() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | awk -F'\t' '$1 == "list" {print $3; exit}'; }
# The beetle's right edge 14 px inside the level's (a pixel of rounding either way).
at_end() {
  local bx lx lw
  read -r bx _ <<<"$(beetle)"
  read -r lx _ lw _ <<<"$(level)"
  [ -n "${bx:-}" ] && [ -n "${lw:-}" ] && [ $((lx + lw - bx - 28)) -ge -1 ] && [ $((lx + lw - bx - 28)) -le 1 ]
}

start_with_menu
wait_until prints beetle || { fail "the first level's footer shows no beetle"; report; }
at_end || fail "the beetle stands at $(beetle) in the level at $(level), not 14 px from its right end"
holds_for 2 at_end || fail "the beetle left the level's right end for $(beetle) (level at $(level))"

kill -TERM "$pid"
wait_for_end
report
