#!/usr/bin/env bash
# The footer's app menu, which offers the new folder and divider, opened by a secondary click on
# a footer that shows a notice: the notice's tooltip never stands over the menu, neither one
# shown before the click nor one the pointer resting there would bring after it. The menu's
# "Neuer Ordner" chosen by keys then makes the folder.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display footer-menu-tooltip
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anna Bert Zeta; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
notice_shown() { read_out | grep -qF $'label\tEinfach tippen, um zu suchen'; }
wait_until notice_shown || { fail "the footer shows no notice: $(read_out | grep label | tr '\n' '|')"; report; }
read -r _ _ _ height < <(window_box "$win")
on_footer() { xdotool mousemove --window "$win" 40 $((height - 10)); }
app_menu_shown() { [ -n "$(app_menu_window)" ]; }
open_footer_menu() {
  xdotool click 3
  wait_until app_menu_shown || { fail "$1: a secondary click on the footer opened no app menu"; report; }
  wait_popup_keys "$1: the footer's app menu" app_menu_window
}

# Clicked at once: the pointer resting on under the menu brings no tooltip.
on_footer
open_footer_menu "at once"
holds_for 2 no_tooltip || fail "a tooltip came up over the footer's app menu: $(window_box "$(tooltip_window)")"
xdotool key Down Return
wait_until test -d "$m/Neuer Ordner" || fail "the footer's app menu made no new folder: $(ls -A "$m" | tr '\n' ' ')"
wait_until row_selected "Neuer Ordner" || fail "the new folder is not selected: [$(row_states 'Neuer Ordner')]"

# Resting on the footer with the new folder's notice: its tooltip shows, and goes with the click.
focus_menu
xdotool mousemove $(/usr/bin/python3 "$tests/atspi_element.py" Korvelin 'list item' Bert)
wait_until no_tooltip
read -r _ _ _ height < <(window_box "$win")
on_footer
wait_until tooltip_window >/dev/null || fail "resting on the footer showed no tooltip"
open_footer_menu "after the tooltip"
wait_until no_tooltip || fail "the footer's tooltip stays over its app menu: $(window_box "$(tooltip_window)")"
xdotool key Escape
wait_until prints_nothing app_menu_window || fail "Escape did not close the footer's app menu"

kill -TERM "$pid"
wait_for_end
report
