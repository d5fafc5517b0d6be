#!/usr/bin/env bash
# The menu of a header key's part, with the real program: a right click on the search key opens
# it as wide as its longest label, "Einstellungen zu „Suche“ …" whole, every row and separator
# line across the window. A second right click while it is open, on the same key or on the
# app-menu key, refills the open window: its rows, half made for a moment, set a narrower width
# whose answer from the window system came last and left the rows 56 px short of the window,
# the settings row cut to "Einstellungen zu …" and its separator short.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display part-menu-width
own_session_bus
own_accessibility_bus
window_manager

mkdir -p "$HOME/Menü/Projekte"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"
app_menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win" | head -n1; }
start_with_menu '^\[vorwärmen\] '

# One opening: a right click on the key, then the window's rows and separator lines against its
# width; words: how many words the settings row's label shows.
check_part_menu() {
  local key="$1" label="$2" words="$3" case="$4" row app_win rx ry rw ax ay width line lines spans
  local where
  where=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "$key") ||
    { fail "$case: no key „$key“"; report; }
  xdotool mousemove $where click 3
  # Settled: the same box and window width twice in a row.
  row=$(wait_until box "menu item" "$label") || { fail "$case: no row „$label“"; report; }
  app_win=$(app_menu_window)
  settled() { local now; now="$(box "menu item" "$label") $(xwininfo -id "$app_win" | awk '/^  Width:/ {print $2}')"
              [ "$now" = "${last:-}" ] || { last=$now; return 1; }; }
  last=""
  wait_until settled
  read -r rx ry rw _ width <<<"$last"
  [ "$rw" -eq $((width - 8)) ] || fail "$case: the row „$label“ is $rw px wide in a window of $width px"
  # In window pixels from the rows' boxes: the first row starts at 4, 4; a moved window's
  # boxes may still give its former place.
  /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin |
    awk -F'\t' '$1 == "menu item" || $1 == "check box" {split($3, b, " "); print b[1], b[2], b[4], $2}' >"$work/rows"
  read -r ax ay _ <"$work/rows"
  ax=$((ax - 4)) ay=$((ay - 4))
  ry=$(awk -v l="$label" 'index($0, l) {print $2}' "$work/rows")
  python3 "$tests/x11_grab.py" "$work/part_menu.png" "$app_win" || { fail "$case: no picture"; report; }
  [ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/part_menu.png" "$KVN_PICTURE_DIR/part_menu_width_${key%% *}.png"
  lines=$(python3 "$tests/ink_spans.py" "$work/part_menu.png" $((rx - ax + 40)) $((ry - ay + 9)) $((rw - 52)) 32 | wc -l)
  [ "$lines" -eq "$words" ] || fail "$case: the label „$label“ shows $lines words, $words expected"
  # Each separator line: the columns beside it inside the border, none between.
  for line in $(awk '$3 > 40 {print $2}' "$work/rows"); do
    spans=$(python3 "$tests/ink_spans.py" "$work/part_menu.png" 1 $((line - ay + 4)) $((width - 2)) 1 | tr '\n' ' ')
    [ "$spans" = "1 3 $((width - 4)) $((width - 2)) " ] ||
      fail "$case: the separator line at $((line - ay + 4)) leaves the columns $spans of $width"
  done
}

check_part_menu Suche "Einstellungen zu „Suche“" 4 "first opening"
check_part_menu Suche "Einstellungen zu „Suche“" 4 "second right click while open"
check_part_menu "Einstellungen und mehr" "Einstellungen zu „Funktionsknöpfe“" 4 "the app-menu key's while open"

kill -TERM "$pid"
wait_for_end
report
