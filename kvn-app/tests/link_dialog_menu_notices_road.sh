#!/usr/bin/env bash
# The link dialog stays open while the menu is closed and opened again by the hot key: what the
# menu tells at its opening (here "Just type to search") stands in the menu, not as a note of
# the dialog, and the dialog keeps its size. The notice of an action in the menu still goes to
# the open dialog.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon xclip
need_pyatspi
own_display link-dialog-menu-notices
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

hint='Einfach tippen, um zu suchen'
# The labels of one window as a screen reader reads them (from its frame to the next frame).
window_labels() {
  read_out | awk -F'\t' -v title="$1" '$1 == "frame" {inside = ($2 == title); next}
    inside && $1 == "label" && $2 != "" {print $2}'
}
dialog_reads() { window_labels 'Link speichern' | grep -qxF -- "$1"; }
menu_reads() { window_labels Korvelin | grep -qxF -- "$1"; }
dialog_height() { window_box "$(dialog_window)" | cut -d' ' -f4; }
hot_key() { xdotool mousemove 0 0 key ctrl+super+m; }

start_with_menu '^Hotkey:        control\+super\+KeyM$'
wait_until menu_reads "$hint" || fail "the first opening told nothing: $(window_labels Korvelin | tr '\n' '|')"
offer_text "http://127.0.0.1:9/seite"
xdotool key --window "$win" ctrl+v
wait_until dialog_shown || { fail "Ctrl+V of an address opened no link dialog"; report; }
last_window_box=""
wait_until window_still "$(dialog_window)"
height=$(dialog_height)

for round in 1 2; do
  hot_key
  wait_menu hidden "after the hot key ($round)" || report
  sleep 0.3  # a hot key within 150 ms of a close counts as the closing press
  hot_key
  wait_menu shown "after the hot key again ($round)" || report
  wait_until menu_reads "$hint" || fail "the menu's opening ($round) told nothing in the menu: $(window_labels Korvelin | tr '\n' '|')"
  ! dialog_reads "$hint" || fail "the menu's opening ($round) put its hint into the link dialog"
  [ "$(dialog_height)" = "$height" ] || fail "the link dialog is $(dialog_height) px high after the menu's opening ($round), not $height"
done

# Ctrl+C on an entry of the open menu: the notice of that action goes to the dialog, as before.
focus_menu
select_row a.txt
xdotool key --window "$win" ctrl+c
wait_until dialog_reads '„a.txt“ kopiert – im Dateimanager einfügen' ||
  fail "the copy's notice did not go to the open link dialog: $(window_labels 'Link speichern' | tr '\n' '|')"

kill "$clip" 2>/dev/null
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
report
