#!/usr/bin/env bash
# The folder of a previewed file moved away or deleted from outside while its level is open,
# with the real program: the level closes, and the preview tells that the file is gone and
# offers no opening, instead of showing the file as it was with an open button for a path that
# no longer exists. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-folder-gone
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Fach"
printf 'Inhalt von innen\n' >"$m/Fach/innen.txt"
printf 'Inhalt von Anton\n' >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
says_gone() { reads "Nicht mehr vorhanden – verschoben oder gelöscht?"; }
shows_line() { read_out | grep -qF -- "$(printf 'label\t%s\t' "$1")" && ! says_gone; }
open_enabled() {
  local shown
  shown=$(/usr/bin/python3 "$tests/atspi_states.py" Korvelin "push button" "Öffnen" 2>/dev/null) && grep -qw enabled <<<"$shown"
}
open_off() { ! open_enabled; }

# Row 0 is the folder; Right opens its level, whose only file gets the preview.
press Down
wait_until row_selected Fach || fail "Down did not select the folder"
press Right
wait_until listed innen.txt || fail "Right did not open the folder's level"
press Down
wait_until row_selected innen.txt || fail "Down did not select innen.txt in the folder's level"
press space
wait_until previewing innen.txt || fail "Space on innen.txt showed no preview of it"
wait_until shows_line "Inhalt von innen" || fail "the preview does not show the file's line"

# Moved to another folder (as a file manager does), the folder's own level hears of no file
# leaving it: only the level above sees the folder go.
mv "$m/Fach" "$work/woanders"
gone_level() { ! listed innen.txt && ! listed Fach; }
wait_until gone_level || fail "the removed folder's level and row are still shown"
wait_until says_gone || fail "the preview of a file whose folder was moved away does not tell it is gone: $(read_out | grep -e label -e 'push button' | tr '\n' '|')"
wait_until open_off || fail "the preview of a file whose folder was moved away still offers to open it"

# The menu goes on: the next file previewed shows what it holds.
press Down
wait_until previewing Anton.txt || fail "the preview did not follow to Anton.txt"
wait_until shows_line "Inhalt von Anton" || fail "the preview of Anton.txt does not show its line"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
