#!/usr/bin/env bash
# The settings pages about the menu with the real program under a window manager, the places
# of their controls read through AT-SPI: on the Content page a click and then the keyboard
# (Tab, typing, Return, Space) change config.toml, as Python's tomllib reads it, and the menu
# opened afterwards shows the new listing; a pattern typed but not committed is not saved by a
# change elsewhere; the section's reset and its undo. On the Position and size page the overlap
# switch swaps the gap for the offset, which the arrow keys change; on Header and footer the
# title's rows go with the title; on Opening and closing a switch and the close delay by keys.
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
own_display settings-pages
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu_folder="$work/menu"
mkdir -p "$menu_folder/Alpha" "$menu_folder/Beta"
for name in Anton Berta; do printf 'x\n' >"$menu_folder/$name.txt"; done
cat >"$config" <<TOML
root = "$menu_folder"
language = "de"
close_delay_ms = 5000
close_on_focus_lost = false
TOML

# A setting as tomllib reads config.toml, printed as Python's repr (None when unset).
setting() {
  /usr/bin/python3 -c 'import sys, tomllib
print(repr(tomllib.load(open(sys.argv[1], "rb")).get(sys.argv[2])))' "$config" "$1" 2>/dev/null
}
setting_is() { [ "$(setting "$1")" = "$2" ]; }
# Clicks the middle of the showing element of that role and name.
place() { /usr/bin/python3 "$here/atspi_element.py" Korvelin "$1" "$2"; }
# A screen reader's action: it moves no focus.
act() { wait_until /usr/bin/python3 "$here/atspi_element.py" Korvelin "$1" "$2" "$3" || fail "no $3 of $1 '$2'"; }
click_on() {
  local at=""
  for _ in $(seq 1 300); do at=$(place "$1" "$2") && break; sleep 0.1; done
  [ -n "$at" ] || { fail "no $1 '$2' on the screen"; return 1; }
  xdotool mousemove $at click 1
}
keys() { xdotool key --delay 60 "$@"; }
# The rows of text in level 0 of the shown menu $win.
menu_rows() {
  local height
  height=$(xwininfo -id "$win" | awk '/^  Height:/ {print $2}')
  python3 "$here/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$here/row_bands.py" "$work/menu.png" 30 200 40 $((height - 30)) | head -n1
}
menu_rows_are() { [ "$(menu_rows)" = "$1" ]; }
type_text() { xdotool type --delay 60 "$1"; }

start_program --settings
wait_for_log "$all_stages"
for _ in $(seq 1 300); do sw=$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null | head -n1); [ -n "$sw" ] && break; sleep 0.1; done
[ -n "$sw" ] || { fail "the settings window did not show"; report; }
# The menu before: both folders and both files.
second_start
wait_menu shown || report
wait_until menu_rows_are 4 || fail "the menu shows $(menu_rows) rows, 4 expected"
focus_menu
xdotool key Escape
wait_menu hidden
xdotool windowactivate --sync "$sw" 2>/dev/null || xdotool windowfocus --sync "$sw"

# --- Content: a click, then the keyboard from there.
click_on "page tab" "Inhalt"
click_on "check box" "Nur Ordner zeigen"
wait_until setting_is only_folders True || fail "the click did not store only_folders ($(setting only_folders))"
# The switch took the focus: Tab leads to the hide patterns' field.
keys Tab
type_text "Al*"
# Typed, not committed: a change elsewhere leaves the pattern out of the file.
act "check box" "Vorschaubilder" toggle
wait_until setting_is show_thumbnails True || fail "show_thumbnails not stored"
setting_is exclude "['Al*']" && fail "the half-typed pattern was saved by another change"
keys Return
wait_until setting_is exclude "['Al*']" || fail "Return did not store the pattern ($(setting exclude))"
keys Tab space
wait_until setting_is hide_gitignored True || fail "Space did not store hide_gitignored ($(setting hide_gitignored))"

# The menu shows the new listing: neither files nor Alpha, only Beta.
second_start
wait_menu shown || report
wait_until menu_rows_are 1 || fail "the menu shows $(menu_rows) rows, only Beta expected"
focus_menu
xdotool key Escape
wait_menu hidden

# The section's reset brings the defaults back, the same button then undoes it.
xdotool windowactivate --sync "$sw" 2>/dev/null || xdotool windowfocus --sync "$sw"
reset_done() { ! setting_is only_folders True && ! setting_is exclude "['Al*']" && ! setting_is hide_gitignored True; }
click_on "push button" "Inhalt: Zurücksetzen"
wait_until reset_done || fail "the Content reset left $(setting only_folders) $(setting exclude) $(setting hide_gitignored)"
click_on "push button" "Inhalt: Rückgängig"
wait_until setting_is exclude "['Al*']" || fail "the undo of the reset did not bring the pattern back"
setting_is only_folders True || fail "the undo of the reset did not bring only_folders back"

# --- Position and size: the overlap switch by a click, the offset by the arrow keys.
click_on "page tab" "Position und Größe"
place slider "Abstand" >/dev/null || wait_until place slider "Abstand" >/dev/null || fail "no gap row"
click_on "check box" "Untermenüs überlappend"
wait_until setting_is appear_next_to_previous_menu False || fail "the overlap switch not stored"
wait_until place slider "Versatz" >/dev/null || fail "no offset row after the switch"
place slider "Abstand" >/dev/null && fail "the gap row stayed"
before=$(setting overlapping_offset_pixels)
[ "$before" = None ] && before=150
keys Tab Right
wait_until setting_is overlapping_offset_pixels $((before + 10)) ||
  fail "the arrow key did not move the offset by 10 ($(setting overlapping_offset_pixels), was $before)"

# --- Header and footer: without the title its three rows go.
click_on "page tab" "Kopf und Fuß"
wait_until place "combo box" "Titel des Hauptmenüs" >/dev/null || fail "no title mode row"
# A click that brings the pointer with it opens the option list (its types load as the pointer
# comes), and the row chosen there reaches config.toml.
click_on "combo box" "Titel des Hauptmenüs"
wait_until place list "Titel des Hauptmenüs" >/dev/null || fail "the title mode's option list did not open"
click_on "list item" "Ordnername"
wait_until setting_is title_mode "'folder'" || fail "the chosen title mode not stored ($(setting title_mode))"
list_closed() { ! place list "Titel des Hauptmenüs" >/dev/null; }
wait_until list_closed || fail "the option list stayed open after the choice"
# The keys are the drop-down's again: Up chooses the option above, the path (the default).
keys Up
wait_until setting_is title_mode None || fail "Up after the option list did not reach the drop-down ($(setting title_mode))"
click_on "check box" "Titel oben"
wait_until setting_is show_directory_title False || fail "the title switch not stored"
gone() { ! place "$1" "$2" >/dev/null; }
wait_until gone "combo box" "Titel des Hauptmenüs" || fail "the title mode row stayed without the title"
gone "check box" "Doppelklick auf Ordnername" || fail "the double-click row stayed without the title"

# --- Opening and closing: a switch by a click, the close delay by the keys from there.
click_on "page tab" "Öffnen und Schließen"
click_on "check box" "Beim Öffnen anheften"
wait_until setting_is pin_on_open True || fail "the pin switch not stored"
gone "check box" "Nach dem Schließen des Programms wieder öffnen" || fail "the reopen row is shown"
# Back past the two switches above and the Closing section's reset, which the change brought.
keys shift+Tab shift+Tab shift+Tab shift+Tab Left
wait_until setting_is close_delay_ms 4900 || fail "the arrow key did not move the close delay ($(setting close_delay_ms))"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
