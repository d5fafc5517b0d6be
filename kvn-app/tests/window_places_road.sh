#!/usr/bin/env bash
# The program's own windows closed and opened again, ten times each, under openbox with its
# frame (title bar and borders): the settings window (closed by its close button, opened by a
# second start), the feedback window (Ctrl+B in the menu), the version-1 import window (the
# Advanced page's button) and the preview (Space in the menu) come back with their client
# area's corner where it was, within a pixel. Places kept in position.toml above the screen's
# top or beyond its right edge bring the settings and feedback windows back inside the screen,
# their title bars reachable.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/v1_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
need_python_xlib
own_display window-places
window_manager
own_session_bus
own_accessibility_bus
export COMPUTERNAME=BUERO
places="$XDG_CONFIG_HOME/korvelin/position.toml"
rounds=10

# A version-1 file for the import window; the start's questions answered before.
mkdir -p "$HOME/Dropbox/Apps/Korvelin"
v1_settings_file "$HOME/Dropbox/Apps/Korvelin/user-BUERO.config" 'PathDirectory=D:\Dropbox\Menü'
menu_folder="$work/menu"
mkdir -p "$menu_folder"
printf 'eins\n' >"$menu_folder/Anton.txt"
printf 'zwei\n' >"$menu_folder/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$menu_folder" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$places"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
press() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""
}
# The client area's corner and size on the screen: x y width height.
geometry() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# The frame openbox drew around the window: left right top bottom.
frame_of() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ','
}
framed() { [ -n "$(frame_of "$1")" ]; }
close_window() { /usr/bin/python3 "$tests/x11_close.py" "$1"; }
# Closes the window and waits until the check says it is gone. A close message is now and then
# not acted on (not found yet, and not what this test is about): it is sent again, up to three
# times, each with a generous deadline.
close_until() {
  local id="$1" deadline
  shift
  for _ in 1 2 3; do
    close_window "$id"
    deadline=$((SECONDS + 15))
    while [ "$SECONDS" -lt "$deadline" ]; do
      "$@" && return 0
      sleep 0.1
    done
    echo "the close of $id was not acted on within 15 s: sent again" >&2
  done
  return 1
}
visible_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
gone() { [ -z "$(visible_named "$1")" ]; }
# Waits for a shown window of that title, framed by openbox; its id in $found.
wait_named() {
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(visible_named "$1")
    [ -n "$found" ] && framed "$found" && return 0
    sleep 0.1
  done
  fail "no framed window named $1 ($2)"
  return 1
}
# The window's corner once it has stopped moving (the window manager may still place it).
settled_corner() {
  local previous="" now
  for _ in $(seq 1 50); do
    now=$(geometry "$1")
    [ "$now" = "$previous" ] && { echo "$now"; return 0; }
    previous=$now
    sleep 0.1
  done
  echo "$now"
}
# Ten times closed and opened again, by the given commands; each opening is to come back at
# the first one's corner.
round_trip() {
  local name="$1" title="$2" open="$3" first corner round
  wait_named "$title" "$name, first opening" || return 1
  first=$(settled_corner "$found")
  first_seen=$first
  echo "$name: frame $(frame_of "$found"), at $first"
  for round in $(seq 1 "$rounds"); do
    close_until "$found" gone "$title" || { fail "$name did not close (round $round)"; return 1; }
    $open
    wait_named "$title" "$name, round $round" || return 1
    corner=$(settled_corner "$found")
    near_place "$corner" "$first" || { fail "$name came back at $corner, not $first (round $round)"; return 1; }
  done
}

# The settings window, opened by a second start.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
open_settings() { second_start --settings; }
round_trip "the settings window" '^Einstellungen$' open_settings
read -r _ _ settings_width settings_height <<<"$first_seen"

# The import window, from the Advanced page of the open settings window.
wait_until reads "page tab" "Erweitert" || fail "the settings window is not read out"
press "page tab" "Erweitert"
wait_until reads "label" "Einstellungen von Version 1" || fail "the Advanced page shows no version-1 row"
# Clicked where it shows: a closed import window may keep elements of that name for a while.
open_import() {
  local point
  point=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "Übernehmen …") ||
    { fail "no button to open the import window"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
}
import_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Width: 560' && { echo "$id"; return 0; }
  done
  return 1
}
open_import
wait_until import_window >/dev/null || fail "the Advanced page's button opened no import window"
iw=$(import_window)
wait_until framed "$iw"
first=$(settled_corner "$iw")
echo "the import window: frame $(frame_of "$iw"), at $first"
no_import() { ! import_window >/dev/null; }
for round in $(seq 1 "$rounds"); do
  close_until "$iw" no_import || { fail "the import window did not close (round $round)"; break; }
  open_import
  wait_until import_window >/dev/null || { fail "no import window in round $round"; break; }
  iw=$(import_window)
  wait_until framed "$iw"
  corner=$(settled_corner "$iw")
  near_place "$corner" "$first" || { fail "the import window came back at $corner, not $first (round $round)"; break; }
done
close_until "$iw" no_import || fail "the import window did not close"
close_until "$(visible_named '^Einstellungen$')" gone '^Einstellungen$' || fail "the settings window did not close"

# The feedback window, from the open menu with Ctrl+B.
open_feedback() {
  second_start
  wait_menu shown "for the feedback window" || return 1
  focus_menu
  xdotool key ctrl+b
  wait_menu hidden "after Ctrl+B"
}
open_feedback
round_trip "the feedback window" '^Feedback senden$' open_feedback
close_until "$found" gone '^Feedback senden$' || fail "the feedback window did not close"

# The preview beside the menu: Space on a row, Escape closes it.
second_start
wait_menu shown "for the preview" || report
focus_menu
xdotool key --window "$win" --delay 80 Down space
wait_named '^Vorschau: ' "the first preview"
first=$(settled_corner "$found")
for round in $(seq 1 "$rounds"); do
  xdotool key --window "$win" Escape
  wait_until gone '^Vorschau: ' || { fail "Escape left the preview (round $round)"; break; }
  xdotool key --window "$win" space
  wait_named '^Vorschau: ' "preview round $round" || break
  corner=$(settled_corner "$found")
  near_place "$corner" "$first" || { fail "the preview came back at $corner, not $first (round $round)"; break; }
done
kill -TERM "$pid"
wait_for_end

# Places kept outside the screen: the settings and the feedback window with their title bars
# above the top, then the settings window past the right edge, its top centre still on the
# screen. They come back wholly inside, their frames included.
screen_width=$(xwininfo -root | awk '/Width:/{print $NF}')
screen_height=$(xwininfo -root | awk '/Height:/{print $NF}')
inside() {
  local x y w h left right top bottom
  read -r x y w h <<<"$(geometry "$1")"
  read -r left right top bottom <<<"$(frame_of "$1")"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$screen_width" ] &&
    [ $((y + h + bottom)) -le "$screen_height" ]
}
work_area="[$screen_width, $screen_height]"
cat >"$places" <<TOML
v1_offer = false
v1_look_done = true

[settings]
x = 300
y = -12
width = $settings_width
height = $settings_height
work = $work_area

[feedback]
x = 300
y = -10
width = 460
height = 495
work = $work_area
TOML
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
wait_named '^Einstellungen$' "kept above the top"
wait_until inside "$found" || fail "the settings window kept above the top shows at $(geometry "$found") (frame $(frame_of "$found"))"
close_until "$found" gone '^Einstellungen$' || fail "the settings window did not close"
# The closed window's place saved first, then moved beyond the right edge, its top centre
# still on the screen.
place_saved_anew() { ! grep -qx 'y = -12' "$places"; }
wait_until place_saved_anew || fail "the closed settings window's place was not saved"
/usr/bin/python3 - "$places" $((screen_width - settings_width / 2 - 40)) <<'PY'
import re, sys
path, x = sys.argv[1], int(sys.argv[2])
text = open(path, encoding="utf-8").read()
settings = re.search(r"\[settings\][^\[]*", text).group(0)
moved = re.sub(r"(?m)^x = .*$", "x = %d" % x, settings)
moved = re.sub(r"(?m)^y = .*$", "y = 100", moved)
open(path, "w", encoding="utf-8").write(text.replace(settings, moved))
PY
second_start --settings
wait_named '^Einstellungen$' "kept beyond the right edge"
wait_until inside "$found" || fail "the settings window kept beyond the right edge shows at $(geometry "$found") (frame $(frame_of "$found"))"
close_window "$found"
open_feedback
wait_named '^Feedback senden$' "kept above the top"
wait_until inside "$found" || fail "the feedback window kept above the top shows at $(geometry "$found") (frame $(frame_of "$found"))"

kill -TERM "$pid"
wait_for_end
report
