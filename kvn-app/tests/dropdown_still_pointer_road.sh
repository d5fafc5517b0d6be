#!/usr/bin/env bash
# The settings window's menu chooser with 25 additional menus, its list opened by a click and
# the pointer left where it clicked, as a screen reader follows the highlight: each Down moves
# it one row on, so 20 times Down and Return choose "Menü 20"; the list opened again, pushed
# down by the window's top edge, highlights Menü 20 although another row lies under the
# pointer; a row the pointer moved onto keeps the highlight while the wheel scrolls the list,
# and Return chooses it; Space and Return on the chooser keep its menu though the list opens
# over the pointer at rest. A row that came under the still pointer took the highlight, so the
# keys fell back to the top of the list at every scroll, Return chose "Menü 3", and Space and
# Return chose the menu under the pointer.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display dropdown-still-pointer
window_manager
own_session_bus
listen_to_focus

mkdir -p "$HOME/Haupt"
menus=""
for i in $(seq 1 25); do
  mkdir -p "$HOME/M$i"
  menus+="${menus:+, }{ path = \"$HOME/M$i\", name = \"Menü $i\" }"
done
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nother_roots = [%s]\n' "$HOME/Haupt" "$menus" >"$config"

listed() { read_out | grep -qxF "$(printf 'list item\t%s\t' "$1")"; }
list_open() { listed Hauptmenü; }
list_closed() { ! list_open; }
highlighted() { last_focused_is "list item" "$1"; }
told() { last_focused | tr '\t' ' '; }
open_by_click() {
  click_on "combo box" "Einstellungen für"
  wait_until list_open || { fail "the chooser's list did not open"; report; }
}
choose_by_return() {
  xdotool key Return
  wait_until list_closed || fail "Return did not close the chooser's list"
}
# The menu the window edits, as its chooser's list marks it.
edits() {
  /usr/bin/python3 "$tests/atspi_element.py" Korvelin "combo box" "Einstellungen für" press
  wait_until list_open || { fail "the chooser's list did not open"; return 1; }
  wait_until row_selected "$1" || fail "$2: the window edits $(read_out | awk -F'\t' '$1 == "list item" {print $2}' |
    while read -r name; do row_selected "$name" && echo "$name"; done) instead of $1"
  xdotool key Escape
  wait_until list_closed || fail "Escape did not close the chooser's list"
}

start_settings_window
focus_settings

open_by_click
wait_until highlighted Hauptmenü || fail "the list opened on: $(told)"
for i in $(seq 1 20); do
  xdotool key Down
  wait_until highlighted "Menü $i" || { fail "Down number $i highlights: $(told), not Menü $i"; break; }
  # A scroll under the still pointer must not take the highlight back.
  [ "$i" -lt 18 ] || holds_for 1 highlighted "Menü $i" || { fail "after Down number $i the highlight went to: $(told)"; break; }
done
choose_by_return
edits "Menü 20" "20 times Down and Return with the pointer left on the list"

open_by_click
holds_for 1 highlighted "Menü 20" || fail "the list pushed down by the window's edge opened on: $(told), not Menü 20"
read -r px py < <(xdotool getmouselocation --shell | awk -F= '/^[XY]=/ {print $2}' | tr '\n' ' ')
xdotool mousemove "$px" $((py + 48))
moved_off() { ! highlighted "Menü 20"; }
wait_until moved_off
hovered=$(last_focused | cut -f2)
[ "$hovered" != "Menü 20" ] || fail "the pointer moved two rows down highlights no other row"
row_y() { box "list item" "$hovered" | awk '{print $2}'; }
y_before=$(row_y)
xdotool click 4 click 4 click 4
scrolled() { [ "$(row_y)" != "$y_before" ]; }
wait_until scrolled || fail "the wheel did not scroll the list"
holds_for 1 highlighted "$hovered" || fail "the wheel moved the highlight from $hovered to: $(told)"
choose_by_return
edits "$hovered" "the wheel turned over the row the pointer had highlighted, then Return"

# The pointer left at rest where the list comes, and the list opened by Space on the chooser.
wait_until last_focused_is "combo box" "Einstellungen für" || fail "the keys are not back on the chooser: $(told)"
read -r cx cy _ < <(box "combo box" "Einstellungen für")
xdotool mousemove $((cx + 20)) $((cy + 130))
xdotool key space
wait_until list_open || fail "Space on the chooser did not open its list"
holds_for 1 highlighted "$hovered" || fail "the list opened by Space highlights: $(told), the row under the pointer at rest, not $hovered"
choose_by_return
edits "$hovered" "Space and Return on the chooser with the pointer at rest over its list"

kill -TERM "$pid"
wait_for_end
report
