#!/usr/bin/env bash
# A desktop that names no monitor (the screen resized away from its only output and back:
# xrandr then lists none) with the real program: the menu, a level opened beside it, its app
# menu, the preview and the settings window stand on the screen, the root window's size taken
# for the work area, as they do on a monitor of that size; a row's context menu opens at the
# pointer.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xrandr dbus-daemon
own_display no-monitor 1920x1080
# The smaller size takes the output's mode away; the screen keeps its size without a monitor.
xrandr --fb 1280x800 >/dev/null 2>&1
xrandr --fb 1920x1080 >/dev/null 2>&1
if [ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" != 0 ]; then
  echo "this X server keeps a monitor: $(xrandr --listmonitors | head -n1)" >&2
  exit 77
fi
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ordner"
printf 'x\n' >"$m/Anton.txt"
printf 'y\n' >"$m/Ordner/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

previewing_any() { xdotool search --onlyvisible --name '^Vorschau: ' 2>/dev/null; }
# Whether the window's box "x y width height" lies on the 1920 x 1080 screen, whole.
on_screen() {
  local x y w h
  read -r x y w h <<<"$(window_box "$1")"
  [ -n "$h" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ]
}

start_with_menu
wait_until on_screen "$win" || fail "the menu stands off the screen: $(window_box "$win")"

select_row Ordner
xdotool key --window "$win" --delay 80 Right
wait_until row_selected Berta.txt || fail "Right did not open Ordner"
wait_until on_screen "$win" || fail "the menu with Ordner open stands off the screen: $(window_box "$win")"

# The preview of a file in that level stands on the screen too.
xdotool key --window "$win" space
wait_until previewing Berta.txt || fail "Space showed no preview of Berta.txt"
preview=$(xdotool search --onlyvisible --name '^Vorschau: Berta.txt$' 2>/dev/null | head -n1)
[ -n "$preview" ] && { wait_until on_screen "$preview" || fail "the preview stands off the screen: $(window_box "$preview")"; }
xdotool key --window "$win" space
wait_until prints_nothing previewing_any || fail "Space again left the preview open"

wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
  fail "the header's app-menu button cannot be pressed"
wait_until prints app_menu_window || fail "the header's button opened no app menu"
wait_until on_screen "$(app_menu_window)" || fail "the app menu stands off the screen: $(window_box "$(app_menu_window)")"
xdotool key Escape
wait_until prints_nothing app_menu_window || fail "Escape left the app menu open"

# A right click on a row opens its context menu where the pointer is.
focus_menu
point=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" Anton.txt) || fail "no row Anton.txt"
# shellcheck disable=SC2086
xdotool mousemove $point click 3
if wait_until one_popup; then
  wait_until near_place "$(window_corner "$(popups)")" "$point" ||
    fail "the context menu stands at $(window_box "$(popups)"), not at the pointer ($point)"
  xdotool key Escape
  wait_until no_popup || fail "Escape left the context menu open"
else
  fail "a right click on Anton.txt opened no context menu"
fi

# The settings window stands in the middle of the screen, as on a monitor.
focus_menu
xdotool key --window "$win" ctrl+comma
wait_settings_window || report
centred() {
  local x y w h
  read -r x y w h <<<"$(window_box "$sw")"
  [ -n "$h" ] && [ $(((2 * x + w - 1920) / 2)) -ge -40 ] && [ $(((2 * x + w - 1920) / 2)) -le 40 ] &&
    [ $(((2 * y + h - 1080) / 2)) -ge -40 ] && [ $(((2 * y + h - 1080) / 2)) -le 40 ]
}
wait_until centred || fail "the settings window is not in the middle of the screen: $(window_box "$sw")"

kill -TERM "$pid"
wait_for_end
report
