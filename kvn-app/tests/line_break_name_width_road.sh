#!/usr/bin/env bash
# A file whose name holds a line break shows it on one line, the break as a blank, and the
# level is as wide for it as for the same name with a blank: the name was measured at the
# break, the level kept its starting width and the shown name ended in "…".
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display line-break-name-width
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt"
printf 'x\n' >"$HOME/Haupt/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$HOME/Haupt" >"$config"
shown="Zeile zwei mit mehr Text.png"

# The width of the menu with the file named NAME in its first level, in $width.
level_width() {
  printf 'x\n' >"$HOME/Haupt/$1"
  start_with_menu
  wait_until read_out_has "list item	$shown	" || fail "no row \"$shown\" for $(printf '%q' "$1")"
  read -r _ _ width _ < <(window_box "$win")
  kill -TERM "$pid"
  wait_for_end
  rm -f "$HOME/Haupt/$1"
}

level_width "$shown"
with_blank=$width
level_width "Zeile"$'\n'"zwei mit mehr Text.png"
with_break=$width
[ -n "$with_blank" ] && [ -n "$with_break" ] || fail "no level width ($with_blank, $with_break)"
[ "${with_break:-0}" -ge "${with_blank:-1}" ] ||
  fail "the level is $with_break px wide for the name with a line break, $with_blank px with a blank"
report
