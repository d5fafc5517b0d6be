#!/usr/bin/env bash
# The menu chosen under "Einstellungen für" stays the edited one when config.toml changes from
# outside while the window is open: with another menu removed before it, the window goes on
# editing it, and its switches reach its own settings; with the edited menu itself removed, the
# window edits the main menu. It took the menu at the old place instead, so a switch meant for
# one menu changed the menu that had moved up into its place.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display chooser-menu-moved
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei" "$HOME/Drei"
menus_config() {
  local menus="" name
  for name in "$@"; do menus+="${menus:+, }{ path = \"$HOME/$name\", name = \"$name\" }"; done
  printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nother_roots = [%s]\n' "$HOME/Menü" "$menus" >"$config"
}
menus_config Eins Zwei Drei

listed() { read_out | grep -qxF "$(printf 'list item\t%s\t' "$1")"; }
not_listed() { ! listed "$1"; }
chosen_menu() {
  local name
  for name in Hauptmenü Eins Zwei Drei; do listed "$name" && row_selected "$name" && echo "$name"; done
}
# Opens the chooser's list, waits until it names no menu NAME, and tells which menu it marks.
chosen_once_gone() {
  click_on "combo box" "Einstellungen für"
  wait_until listed Hauptmenü || fail "the chooser's list did not open"
  wait_until not_listed "$1" ||
    fail "the chooser still lists $1 after its removal from config.toml"
  shown_chosen=$(chosen_menu)
  xdotool key Escape
  wait_until not_listed Hauptmenü || fail "the chooser's list did not close"
}

start_settings_window
focus_settings
click_on "page tab" "Kopf und Fuß"
click_on "combo box" "Einstellungen für"
click_on "list item" "Zwei"

# Another menu removed before the edited one.
before=$(log_count '^config.toml geändert')
menus_config Zwei Drei
wait_for_count '^config.toml geändert' $((before + 1))
chosen_once_gone Eins
[ "$shown_chosen" = Zwei ] || fail "with Eins removed, the window edits ${shown_chosen:-no menu} instead of Zwei"
click_on "check box" "Anzahl unten"
wait_until config_value_is other_roots.0.settings.show_count_of_elements_below True ||
  fail "the switch changed for Zwei did not reach Zwei's settings: $(sed -n '/other_roots/,$p' "$config")"
config_value_is other_roots.1.settings None || fail "the switch changed for Zwei reached Drei's: $(config_value other_roots.1.settings)"
config_value_is show_count_of_elements_below False || fail "the switch changed for Zwei reached the main menu's"

# The edited menu itself removed.
before=$(log_count '^config.toml geändert')
menus_config Drei
wait_for_count '^config.toml geändert' $((before + 1))
chosen_once_gone Zwei
[ "$shown_chosen" = Hauptmenü ] || fail "with the edited Zwei removed, the window edits ${shown_chosen:-no menu} instead of the main menu"
click_on "check box" "Nur Symbole"
wait_until config_value_is icon_only True || fail "the switch changed after Zwei's removal did not reach the main menu: $(config_value icon_only)"
config_value_is other_roots.0.settings None || fail "the switch changed after Zwei's removal reached Drei's: $(config_value other_roots.0.settings)"

kill -TERM "$pid"
wait_for_end
report
