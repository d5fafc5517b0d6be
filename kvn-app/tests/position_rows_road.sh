#!/usr/bin/env bash
# The Position and size page of the settings window with the real program, as a screen reader
# and a picture of the window see it: switching overlapping submenus on and off swaps the gap
# row for the offset row in the same place, so the rows below stay where they were; switching
# "fit width to names" off takes the minimum width row away and the size card closes up.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display position-rows
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menu"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menu" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings --page 4
wait_for_log "$all_stages" || report
wait_settings_window
# The top of the size slider: the first row below the swapped one.
size_top() { read -r _ y _ <<<"$(box slider "Größe")" && echo "$y"; }
shown_slider() { box slider "$1" >/dev/null; }
gone_slider() { ! shown_slider "$1"; }
wait_until shown_slider "Abstand" || { fail "the page shows no gap row"; report; }
size_y=$(size_top)

click_on "check box" "Untermenüs überlappend"
wait_until config_setting_is appear_next_to_previous_menu false ||
  fail "appear_next_to_previous_menu after the switch: $(config_setting appear_next_to_previous_menu)"
wait_until shown_slider "Versatz" || fail "the offset row did not come"
wait_until gone_slider "Abstand" || fail "the gap row stayed"
size_stays() { [ "$(size_top)" = "$size_y" ]; }
wait_seconds=10 wait_until size_stays || fail "with the offset row the size rows moved from y $size_y to $(size_top)"

click_on "check box" "Untermenüs überlappend"
wait_until config_setting_is appear_next_to_previous_menu true ||
  fail "appear_next_to_previous_menu after the second switch: $(config_setting appear_next_to_previous_menu)"
wait_until shown_slider "Abstand" || fail "the gap row did not come back"
wait_seconds=10 wait_until size_stays || fail "with the gap row back the size rows moved from y $size_y to $(size_top)"

# How far the size card's white reaches below the fit toggle's row: the card is the only
# white on the page's grey, and its padding alone is a few pixels.
white_below_toggle() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" || return 1
  local sx ty th wx wy points=() i
  read -r sx _ <<<"$(box slider "Größe")"
  read -r _ ty _ th <<<"$(box "check box" "Breite an Namen anpassen")"
  read -r wx wy _ <<<"$(window_box "$sw")"
  for i in $(seq 1 60); do points+=("$((sx - wx - 8)),$((ty - wy + th + i))"); done
  /usr/bin/python3 "$tests/png_pixels.py" "$work/window.png" "${points[@]}" | sed 1d |
    awk '$1 != "ffffff" { exit } { n++ } END { print n + 0 }'
}
wait_until shown_slider "Mindestbreite" || fail "the page shows no minimum width row"
click_on "check box" "Breite an Namen anpassen"
wait_until config_setting_is width_fit_names false || fail "width_fit_names after the switch: $(config_setting width_fit_names)"
wait_until gone_slider "Mindestbreite" || fail "the minimum width row stayed"
closed_up() { [ "$(white_below_toggle)" -le 12 ]; }
wait_seconds=10 wait_until closed_up ||
  fail "without the minimum width row the size card reaches $(white_below_toggle) px below its last row"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
