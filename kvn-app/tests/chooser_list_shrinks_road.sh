#!/usr/bin/env bash
# The menu chooser's list open on its last menu, as a screen reader follows its highlight, when
# config.toml loses that menu: the highlight goes to the last menu that stays, and Return edits
# that one. The highlight stayed on the gone row, so the list showed none, and Return passed
# on a row that no longer was there: it closed the list and chose nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display chooser-list-shrinks
window_manager
own_session_bus
listen_to_focus

mkdir -p "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei" "$HOME/Drei"
menus_config() {
  local menus="" name
  for name in "$@"; do menus+="${menus:+, }{ path = \"$HOME/$name\", name = \"$name\" }"; done
  printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nother_roots = [%s]\n' "$HOME/Menü" "$menus" >"$config"
}
menus_config Eins Zwei Drei

listed() { read_out | grep -qxF "$(printf 'list item\t%s\t' "$1")"; }
list_open() { listed Hauptmenü; }
list_closed() { ! list_open; }
not_listed() { ! listed "$1"; }
highlighted() { last_focused_is "list item" "$1"; }
chosen_menu() {
  local name
  for name in Hauptmenü Eins Zwei Drei; do listed "$name" && row_selected "$name" && echo "$name"; done
}

start_settings_window
focus_settings
click_on "combo box" "Einstellungen für"
click_on "list item" "Eins"
wait_until list_closed || fail "the chooser's list did not close on Eins"

click_on "combo box" "Einstellungen für"
wait_until highlighted Eins || fail "the list opened on: $(last_focused | tr '\t' ' ')"
xdotool key Down
wait_until highlighted Zwei || fail "Down highlights: $(last_focused | tr '\t' ' ')"
xdotool key Down
wait_until highlighted Drei || fail "Down highlights: $(last_focused | tr '\t' ' ')"

before=$(log_count '^config.toml geändert')
menus_config Eins Zwei
wait_for_count '^config.toml geändert' $((before + 1))
wait_until not_listed Drei || fail "the open list still lists Drei after its removal from config.toml"
wait_until highlighted Zwei || fail "with Drei gone the list highlights: $(last_focused | tr '\t' ' '), not Zwei"
xdotool key Return
wait_until list_closed || fail "Return did not close the chooser's list"

/usr/bin/python3 "$tests/atspi_element.py" Korvelin "combo box" "Einstellungen für" press
wait_until list_open || fail "the chooser's list did not open again"
shown_chosen=$(chosen_menu)
[ "$shown_chosen" = Zwei ] || fail "Return on the list that lost Drei made the window edit ${shown_chosen:-no menu}, not Zwei"

kill -TERM "$pid"
wait_for_end
report
