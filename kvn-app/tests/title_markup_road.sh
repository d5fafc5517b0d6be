#!/usr/bin/env bash
# A menu's own name that looks like markup, typed on the Header and footer page: the sample
# menu's title shows "<span>Titel" as typed, not "Titel" with the tag taken for formatting (the
# menu's title line is the same widget, as for a folder named so).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display title-markup
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\ntitle_mode = "custom"\nroot_name = "Titel"\n' >"$config"
start_settings_window
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Kopf und Fuß" || fail "no Header and footer page"
wait_until read_out_has "text	Name	Titel" || { fail "the page does not show the name: $(read_out | grep '^text')"; report; }

read -r win_x win_y win_w win_h <<<"$(window_box "$sw")"
stage_w=$(/usr/bin/python3 -c "print(round(0.45 * $win_w))")
stage_x=$((win_w - stage_w))
xdotool mousemove $((win_x + 40)) $((win_y + win_h - 40))
# The first level's header: 12 px in from the sample's edge, below the sample's top bar.
header_picture() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/$1.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 "$tests/png_region.py" "$work/$1.png" $((stage_x + 12)) 48 $(((stage_w - 16) / 2)) 28 >"$work/$1.header"
}
alike() { cmp -s "$work/$1.header" "$work/$2.header"; }
# A header that stands still: two pictures a moment apart alike.
settled() { header_picture "$1.a" && header_picture "$1" && alike "$1.a" "$1"; }

wait_until settled plain || fail "the sample's header does not stand still"
read -r fx fy < <(/usr/bin/python3 "$tests/atspi_element.py" Korvelin text Name)
xdotool mousemove "$fx" "$fy" click 1
xdotool key ctrl+a
xdotool type --delay 20 '<span>Titel'
xdotool key Return
wait_until config_setting_is root_name '<span>Titel' || fail "the name was not taken: $(config_setting root_name)"
xdotool mousemove $((win_x + 40)) $((win_y + win_h - 40))
wait_until settled tagged || fail "the sample's header does not stand still after the new name"
alike plain tagged && fail "the sample's title shows the name '<span>Titel' as 'Titel': the tag was taken for markup"
report
