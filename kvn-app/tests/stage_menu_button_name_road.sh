#!/usr/bin/env bash
# A separate menu's taskbar button on the settings stage, with the real program under openbox:
# it is labelled with the menu's name; once the name is removed in the Folder rules page's menu
# tab it takes the folder's shorter name, and the name typed again brings the longer label back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-menu-button-name
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü" "$HOME/Eins"
cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
close_on_focus_lost = false
show_taskbar_label = true
other_roots = [{ path = "$HOME/Eins", name = "Rechnungen", hotkey = "", tray_icon = false, taskbar_button = true }]
TOML
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
# The white pixels of the stage's taskbar buttons, their letters and icons: the stage's bottom
# band left of its clock.
label_ink() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/stage.png" "$sw" 2>/dev/null || { echo 0; return 1; }
  python3 - "$work/stage.png" "$tests" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from row_bands import read_rgb
width, height, rows = read_rgb(sys.argv[1])
stage_x = width * 55 // 100
# The stage's panel: the lowest rows of its right part that show its blue sky.
sky = [y for y in range(height) if sum(rows[y][(width - 30) * 3 + c] for c in (0, 1, 2)) > 0 and
       rows[y][(width - 30) * 3 + 2] > 200 and rows[y][(width - 30) * 3] < 140]
bottom = max(sky) if sky else height
ink = 0
for y in range(max(bottom - 60, 0), bottom):
    row = rows[y]
    for x in range(stage_x, width - 115):
        r, g, b = row[x * 3:x * 3 + 3]
        ink += r > 200 and g > 215 and b > 240
print(ink)
PY
}
steady_ink() {
  local a b
  a=$(label_ink)
  b=$(label_ink)
  [ "$a" = "$b" ] && [ "$a" -gt 0 ] && echo "$a"
}
set_name() {
  click_on "text" "Name"
  xdotool key --delay 60 ctrl+a BackSpace
  [ -n "$1" ] && xdotool type --delay 60 "$1"
  xdotool key Return
}

start_settings_window
press "page tab" "Ordner-Regeln"
click_on "list item" "Eins"
wait_until read_out_has "$(printf 'label\tRegeln für „Eins“\t')" || fail "the rules of Eins did not open"
named=$(wait_until steady_ink) || fail "no steady stage picture"

set_name ""
wait_until config_value_is other_roots.0.name None || fail "the name was not removed: $(config_value other_roots.0.name)"
short_label() { local ink; ink=$(steady_ink) && [ "$ink" -lt $((named - 40)) ]; }
wait_until short_label || fail "the button labelled with the menu's name shows no longer label than the folder's name: $named white pixels with the name, $(label_ink) without"
unnamed=$(steady_ink)

set_name Rechnungen
wait_until config_value_is other_roots.0.name "'Rechnungen'" || fail "the name was not taken: $(config_value other_roots.0.name)"
long_label() { local ink; ink=$(steady_ink) && [ "$ink" -gt $((unnamed + 40)) ]; }
wait_until long_label || fail "the name typed again does not label the button: $unnamed white pixels without it, $(label_ink) with it"
report
