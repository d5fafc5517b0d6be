#!/usr/bin/env bash
# The first road of a new user, end to end, under a panel along the screen's top: a fresh home
# whose desktop holds a few files and a folder; a click on the tray icon shows the menu with
# the desktop's entries; the pointer on the folder opens the next level, and its own menu opens
# and closes there; the menu key opens the selected row's menu, and Escape closes it alone and
# leaves the keys with the menu, twice; two typed letters filter the rows; Escape clears them,
# Ctrl+S opens the empty search field and Escape closes it; Escape closes the menu.
# Then the tray's settings entry opens the settings window: every page of its list is reached
# by a click and by the keys, a second request raises the same window, and closing it keeps
# its size and page for the next opening. The pages and the stage's help line are read as a
# screen reader reads them.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop
need_python_xlib
. "$tests/tray_support.sh"
window_manager
panel_along_top  # the tray's panel
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop/Unterordner"
for name in Albatros.txt Alpha.txt Beta.txt Gamma.txt; do printf 'x\n' >"$desktop/$name"; done
for name in Inhalt.md Innen.txt Zebra.txt; do printf 'x\n' >"$desktop/Unterordner/$name"; done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\n' >"$config"

window_width() { xwininfo -id "$win" | awk '/Width:/{print $NF}'; }
# Waits until the window is at least (or, with "below", less than) that wide; 30 s at most.
wait_width() {
  for _ in $(seq 1 300); do
    local now
    now=$(window_width)
    if [ "$1" = at_least ] && [ "$now" -ge "$2" ]; then return 0; fi
    if [ "$1" = below ] && [ "$now" -lt "$2" ]; then return 0; fi
    sleep 0.1
  done
  fail "the menu's width $(window_width) is not $1 $2"
  return 1
}
# The rows of text in the level that starts at x (level width $level_width), under its
# header and above its footer: the count, then the middle line of each.
rows_in_level() {
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" || fail "no picture of the menu"
  [ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/menu.png" "$KVN_PICTURE_DIR/main_road_$2.png"
  python3 "$tests/row_bands.py" "$work/menu.png" $(($1 + 30)) $(($1 + level_width - 10)) 40 $((height - 30))
}

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
[ -z "$(menu_window)" ] || fail "the menu shows before the tray click"

# The tray click shows level 0 with the desktop's five entries.
tray activate "$(tray_item 1)"
wait_menu shown || report
level_width=$(window_width)
height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
mapfile -t level0 < <(rows_in_level 0 level0)
[ "${level0[0]:-0}" -eq 5 ] || fail "level 0 shows ${level0[0]:-0} rows, 5 expected"

# The pointer on the folder (folders come first) opens its level beside.
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
xdotool mousemove $((wx + 40)) $((wy + ${level0[1]:-55}))
wait_width at_least $((2 * level_width - 10))
mapfile -t level1 < <(rows_in_level "$level_width" level1)
[ "${level1[0]:-0}" -eq 3 ] || fail "the folder's level shows ${level1[0]:-0} rows, 3 expected"

# Waits until level 0 shows n rows; 30 s at most.
wait_level0_rows() {
  for _ in $(seq 1 100); do
    mapfile -t shown < <(rows_in_level 0 "$2")
    [ "${shown[0]:-0}" -eq "$1" ] && return 0
    sleep 0.1
  done
  fail "level 0 shows ${shown[0]:-0} rows, $1 expected ($2)"
  return 1
}

# The folder's own menu, opened under the pointer and closed with Escape, leaves the keys with
# the menu.
row_menu_open() { read_out | grep -qx $'menu item\tÖffnen\t'; }
row_menu_closed() { ! row_menu_open; }
xdotool click 3
wait_until row_menu_open || fail "a secondary click on the folder opened no menu"
wait_popup_keys "the folder's menu"
xdotool key Escape
wait_until row_menu_closed || fail "Escape left the folder's menu open"
wait_until menu_has_keys || fail "the menu did not get the keys back from the folder's menu"

# The menu key opens the selected row's menu; Escape closes that menu alone, and the keys are the
# menu's again for the next press.
for round in 1 2; do
  xdotool key Menu
  wait_until row_menu_open || fail "the menu key opened no menu of the selected row ($round. time)"
  wait_popup_keys "the menu key's menu, $round. time"
  xdotool key Escape
  wait_until row_menu_closed || fail "Escape left the menu key's menu open ($round. time)"
  need_menu "Escape in the menu key's menu, $round. time"
  wait_until menu_has_keys || fail "the menu did not get the keys back from the menu key's menu ($round. time)"
done

# Two letters filter level 0 to the two entries that hold them.
xdotool type --delay 80 al
wait_level0_rows 2 filtered

# Escape clears the search, the next one closes the menu.
xdotool key Escape
wait_level0_rows 5 cleared
[ -n "$(menu_window)" ] || fail "the Escape that cleared the search closed the menu"
# Ctrl+S, as the header's search key names it, opens the empty search field; Escape closes it
# alone.
search_field_open() { /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "Suche leeren" >/dev/null; }
search_field_closed() { ! search_field_open; }
xdotool key ctrl+s
wait_until search_field_open || fail "Ctrl+S opened no search field"
xdotool key Escape
wait_until search_field_closed || fail "Escape left the search field of Ctrl+S open"
[ -n "$(menu_window)" ] || fail "the Escape that closed the search field closed the menu"
xdotool key Escape
wait_menu hidden "after the second Escape"

# The settings, from the tray.
menu=$(tray menu "$(tray_item 1)")
grep -qx 'Einstellungen …' <<<"$menu" || fail "the tray menu offers no settings: $menu"
# The pointer comes to the entry, leaves it and comes back before the click, as a user's may.
tray hover "$(tray_item 1)" 'Einstellungen …' || fail "no settings entry to point at in the tray menu"
tray hover "$(tray_item 1)" 'Einstellungen …' || fail "no settings entry to point at again"
tray click "$(tray_item 1)" 'Einstellungen …' || fail "no settings entry in the tray menu"
settings_windows() { xdotool search --onlyvisible --pid "$pid" --name '^Einstellungen$' 2>/dev/null; }
for _ in $(seq 1 300); do sw=$(settings_windows | head -n1); [ -n "$sw" ] && break; sleep 0.1; done
[ -n "$sw" ] || { fail "the tray's settings entry showed no settings window"; report; }
# The page area is read out under the shown page's name.
shown_page() {
  read_out | awk -F'\t' -v names="$(IFS='|'; echo "${pages[*]}")" '
    BEGIN { n = split(names, list, "|"); for (i = 1; i <= n; i++) known[list[i]] = 1 }
    $1 == "panel" && ($2 in known) { print $2; exit }'
}
page_is() { [ "$(shown_page)" = "$1" ]; }
pages=(Allgemein Ordner Darstellung Farben "Position und Größe" Inhalt "Kopf und Fuß" Ordner-Regeln
       "Öffnen und Schließen" Bedienen Erweitert Info)
wait_until page_is Allgemein || fail "the settings open on $(shown_page), not on Allgemein"
# The stage beside the pages, with its help line for a pointer that rests on no setting.
hint='Zeige mit der Maus auf eine Einstellung, dann steht hier, was sie bewirkt.'
help_read_out() { read_out | awk -F'\t' -v hint="$hint" '$2 == hint { found = 1 } END { exit !found }'; }
wait_until help_read_out || fail "the stage's help line is not read out"

# Every page by a click on its entry, from the last to the first.
for ((i = ${#pages[@]} - 1; i >= 0; i--)); do
  read -r cx cy < <(/usr/bin/python3 "$tests/atspi_element.py" Korvelin "page tab" "${pages[i]}")
  [ -n "${cy:-}" ] || { fail "no page tab ${pages[i]}"; continue; }
  xdotool mousemove "$cx" "$cy" click 1
  wait_until page_is "${pages[i]}" || fail "a click on ${pages[i]} shows $(shown_page)"
done
# And by the keys: the list has the focus after the clicks.
xdotool key End
wait_until page_is Info || fail "End shows $(shown_page)"
xdotool key Home
wait_until page_is Allgemein || fail "Home shows $(shown_page)"
for ((i = 1; i < ${#pages[@]}; i++)); do
  xdotool key Down
  wait_until page_is "${pages[i]}" || fail "Down shows $(shown_page), not ${pages[i]}"
done
xdotool key Down
page_is Info || fail "Down past the last page shows $(shown_page)"
for _ in 1 2 3 4; do xdotool key Up; done
wait_until page_is Ordner-Regeln || fail "four times Up shows $(shown_page)"

# A second request raises the same window, minimized or not.
xdotool windowminimize --sync "$sw"
start_second() { "$exe" "$@" 2>>"$work/stderr.second"; }
start_second --settings || fail "the second start's request failed"
map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p'; }
viewable() { [ "$(map_state "$sw")" = IsViewable ]; }
wait_until viewable || fail "the second request left the window $(map_state "$sw")"
[ "$(settings_windows | wc -l)" -eq 1 ] || fail "$(settings_windows | wc -l) settings windows after the second request"
[ "$(settings_windows | head -n1)" = "$sw" ] || fail "the second request showed another window"
page_is Ordner-Regeln || fail "the second request changed the page to $(shown_page)"

# Closing keeps the window's size and its page: the next opening comes back with both.
xdotool windowsize --sync "$sw" 1111 700
/usr/bin/python3 "$tests/x11_close.py" "$sw"
no_settings_window() { [ -z "$(settings_windows)" ]; }
wait_until no_settings_window || fail "the settings window did not close"
places="$XDG_CONFIG_HOME/korvelin/position.toml"
wait_until grep -qx 'width = 1111' "$places" || fail "the closed window's size is not kept: $(cat "$places" 2>/dev/null)"
tray click "$(tray_item 1)" 'Einstellungen …' || fail "no settings entry after the close"
for _ in $(seq 1 300); do sw=$(settings_windows | head -n1); [ -n "$sw" ] && break; sleep 0.1; done
[ -n "$sw" ] || fail "the settings did not open again"
wait_until page_is Ordner-Regeln || fail "the settings open again on $(shown_page)"
[ "$(xwininfo -id "$sw" | awk '/Width:/{print $NF}')" -eq 1111 ] || fail "the settings open again $(xwininfo -id "$sw" | awk '/Width:/{print $NF}') wide"
/usr/bin/python3 "$tests/x11_close.py" "$sw"
wait_until no_settings_window || fail "the settings window did not close again"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
# Rows made and released on the way leave no script errors behind.
if grep -q 'TypeError' "$log"; then
  grep 'TypeError' "$log" | sort | uniq -c | sort -rn | head -n 5 >&2
  fail "script errors in the log"
fi
report
