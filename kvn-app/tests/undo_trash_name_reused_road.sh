#!/usr/bin/env bash
# Ctrl+Z of a move to the trash after the trash was emptied and another folder's file of the same
# name was trashed by a file manager: that file is not the entry the step trashed, so it stays in
# the trash with its record, and the menu says the undo was refused.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display undotrashname
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
other="$work/other"
mkdir -p "$m" "$other"
printf 'a\n' >"$m/Anton.txt"
printf 'mein\n' >"$m/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
trash="$XDG_DATA_HOME/Trash"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }

press Down Down
wait_until row_selected Berta.txt || fail "Down Down did not select Berta.txt"
press Delete Delete
wait_until test -f "$trash/files/Berta.txt" || fail "Delete twice did not move Berta.txt to the trash"

# The trash emptied, then a file manager trashes another folder's Berta.txt.
rm -f "$trash/files/Berta.txt" "$trash/info/Berta.txt.trashinfo"
printf 'fremd\n' >"$other/Berta.txt"
mv "$other/Berta.txt" "$trash/files/Berta.txt"
printf '[Trash Info]\nPath=%s\nDeletionDate=2027-01-04T09:00:00\n' "$other/Berta.txt" >"$trash/info/Berta.txt.trashinfo"

press ctrl+z
wait_until reads "Inzwischen geändert, nicht zurückgenommen" ||
  fail "Ctrl+Z over another file in the trash under the name says nothing: $(ls "$m" | tr '\n' ' ')"
[ ! -e "$m/Berta.txt" ] || fail "Ctrl+Z brought the other folder's Berta.txt into the menu: $(cat "$m/Berta.txt")"
[ "$(cat "$trash/files/Berta.txt" 2>/dev/null)" = fremd ] || fail "the other folder's Berta.txt left the trash"
[ -f "$trash/info/Berta.txt.trashinfo" ] || fail "the other folder's trash record is gone"

# A trashed entry whose trash place is untouched still comes back.
press Home
wait_until row_selected Anton.txt || fail "Home did not select Anton.txt"
press Delete Delete
wait_until test -f "$trash/files/Anton.txt" || fail "Delete twice did not move Anton.txt to the trash"
press ctrl+z
wait_until test -f "$m/Anton.txt" || fail "Ctrl+Z did not bring Anton.txt back"
[ ! -e "$trash/info/Anton.txt.trashinfo" ] || fail "the trash record of Anton.txt stayed"

kill -TERM "$pid"
wait_for_end
report
