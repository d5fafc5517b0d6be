#!/usr/bin/env bash
# The settings window's menu chooser with an additional menu of a long name, under openbox: the
# drop-down keeps the sidebar's width, its name cut short with "…" instead of running on over
# the page's rows; its opened list names the menu whole.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display menu-chooser-width
window_manager
own_session_bus
own_accessibility_bus

long="Ein sehr langer Menüname, der nicht in die Seitenleiste passt"
mkdir -p "$HOME/Haupt" "$HOME/Lang" "$HOME/Kurz"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
[[other_roots]]
path = "$HOME/Kurz"
name = "Kurz"
[[other_roots]]
path = "$HOME/Lang"
name = "$long"
TOML
start_settings_window
focus_settings

chooser() { box "combo box" "Einstellungen für"; }
# Right edge of the page list's rows: the sidebar's content ends there.
rows_end() { box "page tab" "Allgemein" | awk '{print $1 + $3}'; }
chooser_end() { chooser | awk '{print $1 + $3}'; }
wait_until prints chooser || { fail "no menu chooser: $(read_out | tr '\n' '|')"; report; }
wait_until prints rows_end || { fail "no page list"; report; }
chosen() { read_out | grep -qF -- "$(printf 'list item\t%s' "$1")"; }
choose() {
  /usr/bin/python3 "$tests/atspi_element.py" Korvelin "combo box" "Einstellungen für" press
  wait_until chosen "$1" || { fail "the chooser's list does not name $1: $(read_out | grep 'list item' | tr '\n' '|')"; return 1; }
  local at
  at=$(/usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "$1")
  # shellcheck disable=SC2086
  xdotool mousemove $at click 1
}
shows_all_menus_notice() { read_out | grep -q 'Diese Seite gilt für alle Menüs'; }

width_at_main=$(chooser | awk '{print $3}')
choose "$long"
wait_until shows_all_menus_notice || fail "the long-named menu was not chosen"
ends_inside() { [ "$(chooser_end)" -le "$(rows_end)" ]; }
wait_until ends_inside || fail "the chooser with the long name runs out of the sidebar: ends at $(chooser_end), the page list at $(rows_end)"

choose Kurz
at_sidebar_width() { [ "$(chooser | awk '{print $3}')" = "$width_at_main" ]; }
wait_until at_sidebar_width || fail "the short name changed the chooser's width: $(chooser), $width_at_main wide at first"

kill -TERM "$pid"
wait_for_end
report
