#!/usr/bin/env bash
# A name with a run of spaces, found by a search with the real program: while the search marks
# its match in bold, the row keeps the spaces between its words, as it shows them before the
# search, instead of drawing one space for the run.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display search-marks-spaces
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
name="Kurz     Lang.txt"
: >"$m/$name"
: >"$m/Anderes.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

# The blank columns between the row's first two words (with room for its icon on the left).
word_gap() {
  local rx ry rw rh wx wy
  read -r rx ry rw rh <<<"$(box "list item" "Kurz")"
  [ -n "${rh:-}" ] || return 1
  read -r wx wy _ _ <<<"$(window_box "$win")"
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/ink_spans.py" "$work/menu.png" $((rx - wx + 36)) $((ry - wy + 2)) $((rw - 40)) $((rh - 4)) |
    awk 'NR == 1 {right = $2} NR == 2 {print $1 - right - 1; exit}'
}

start_with_menu
before=$(wait_until word_gap) || { fail "the row of $name shows no two words"; report; }
xdotool type --delay 80 lang
marked() { row_selected "$name"; }
wait_until marked || fail "typing lang did not select the row: $(rows)"
# Bold letters are wider: the gap of the run of spaces stays within a few columns of its own.
kept() { during=$(word_gap) && [ "$during" -ge $((before - 3)) ]; }
wait_until kept || fail "while the search marks it the row draws $during blank columns between its words, $before before"

kill -TERM "$pid"
wait_for_end
report
