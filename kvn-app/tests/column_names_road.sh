#!/usr/bin/env bash
# A level of two columns that its names make as wide as it is shows every name whole, at sizes
# whose font is not a whole number of pixels (13 px × 150 % = 19.5) too: the level was measured
# with the font rounded down and drawn with it rounded up, so the names of equal length in both
# columns ended in "…".
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
need_python_xlib
own_display column-names
window_manager
own_session_bus
own_accessibility_bus

# Names of one length that end in a tall letter: a cut one ends in the ellipsis's dot.
mkdir -p "$HOME/Haupt"
for i in $(seq 100 139); do printf 'x\n' >"$HOME/Haupt/Ein recht langer Eintrag $i H"; done

# Each row's "name TALL": how many lines the ink at the end of its name spans.
name_ends() {
  local left top height name bx by bw bh
  read -r left top _ height <<<"$(window_box "$win")"
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin | awk -F'\t' '$1 == "list item" {print $2 "\t" $3}' |
    while IFS=$'\t' read -r name box; do
      read -r bx by bw bh <<<"$box"
      [ $((by + bh)) -le $((top + height)) ] || continue
      python3 "$tests/title_end.py" "$work/menu.png" $((bx - left + bw / 2)) $((bx - left + bw)) $((by - top)) |
        awk -v name="$name" '{print name "\t" $4}'
    done
}

printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nsize_percent = 150\ncolumns_max = 2\nheight_max_percent = 40\n' \
  "$HOME/Haupt" >"$config"
start_with_menu
wait_until sh -c "[ \$(/usr/bin/python3 '$tests/atspi_boxes.py' Korvelin | grep -c '^list item') -ge 4 ]"
name_ends >"$work/ends" || fail "no picture of the menu"
[ -s "$work/ends" ] || fail "no names found"
# The H is as tall as the font's capitals (14 lines at 20 px); the ellipsis's dot a few.
awk -F'\t' '$2 < 10 {print $1 " (" $2 " lines)"}' "$work/ends" >"$work/cut"
[ -s "$work/cut" ] && fail "names cut: $(head -n3 "$work/cut" | tr '\n' ',')"
[ "$(wc -l <"$work/ends")" -ge 8 ] || fail "names of both columns not found: $(tr '\n' ',' <"$work/ends")"
kill -TERM "$pid"
wait_for_end
report
