#!/usr/bin/env bash
# The menu at its smallest size (50 %) with the real program: the footer of the first level
# keeps room for the feedback key, so the key stands below the last row instead of over its
# icon, where a click meant for the entry opened the feedback window. At 70 % likewise.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display small-menu-feedback-key
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
for name in Alpha.txt Beta.txt Gamma.txt; do printf 'x\n' >"$HOME/Menü/$name"; done
# Past the days of the search hint, whose notice would give the footer a line of its own.
printf 'gesucht\n' >"$XDG_CONFIG_HOME/korvelin/suchhinweis.txt"

# The feedback key's top and the last row's bottom, screen pixels: "key_top row_bottom".
key_and_row() {
  local ky ry rh
  read -r _ ky _ _ <<<"$(box "push button" "Feedback senden")"
  read -r _ ry _ rh <<<"$(box "list item" "Gamma.txt")"
  [ -n "${ky:-}" ] && [ -n "${rh:-}" ] && echo "$ky $((ry + rh))"
}
shows_both() { [ -n "$(key_and_row)" ]; }

for size in 50 70; do
  printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nsize_percent = %s\n' "$HOME/Menü" "$size" >"$config"
  start_with_menu
  wait_until shows_both || { fail "at $size % the menu shows no feedback key or no row Gamma.txt"; report; }
  read -r key_top row_bottom <<<"$(key_and_row)"
  [ "$key_top" -ge "$row_bottom" ] ||
    fail "at $size % the feedback key's top (y $key_top) lies over the last row, which ends at y $row_bottom"
  kill -TERM "$pid"
  wait_for_end
done
report
