#!/usr/bin/env bash
# Four thousand files copied in a file manager, then cut there, are pasted whole into the menu
# folder: the file manager hands so long a list over in INCR pieces, which the program takes
# piece by piece instead of finding nothing to paste; the cut moves them all and gives the
# file manager's clipboard up.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display clipboard-long-list
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
quelle="$work/Urlaub am Meer"
mkdir -p "$m" "$quelle"
printf 'a\n' >"$m/Akte.txt"
count=4000
for i in $(seq 1 "$count"); do : >"$quelle/Bild vom Strand Nummer $i.jpg"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

listed="$work/listed"
list_as() {
  local f
  { printf '%s' "$1"; for f in "$quelle"/*; do printf '\nfile://%s' "${f// /%20}"; done; } >"$listed"
}
list_as copy
[ "$(stat -c %s "$listed")" -gt 262144 ] || fail "the list is short enough for one piece"
/usr/bin/python3 "$tests/file_manager_clipboard.py" "$listed" >"$work/fm.out" 2>&1 &
started_pids+=("$!")
wait_until grep -qx ready "$work/fm.out" || { fail "the file manager did not take the clipboard: $(cat "$work/fm.out")"; report; }

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
pasted() { find "$m" -name 'Bild vom Strand Nummer *.jpg' | wc -l; }
left() { find "$quelle" -name '*.jpg' | wc -l; }

press ctrl+v
wait_until sh -c "[ \"\$(grep -c '^Kopiert: ' '$log')\" -ge $count ]" ||
  fail "Ctrl+V of $count copied files copied $(pasted) ($(grep -F 'Zwischenablage' "$log" | tr '\n' '|'))"
[ "$(left)" -eq "$count" ] || fail "a copy took files from the file manager's folder: $(left) left"

# The same files cut in the file manager, pasted into a folder where none of them is.
rm -f "$m"/Bild*.jpg
list_as cut
press ctrl+v
wait_until sh -c "[ \"\$(grep -c '^Verschoben: ' '$log')\" -ge $count ]" ||
  fail "Ctrl+V of $count cut files moved $(grep -c '^Verschoben: ' "$log")"
[ "$(pasted)" -eq "$count" ] || fail "after the cut $(pasted) of $count files are in the menu folder"
[ "$(left)" -eq 0 ] || fail "the cut left $(left) files where they were"
wait_until grep -qx "given up" "$work/fm.out" || fail "the moved cut still stands on the file manager's clipboard"
! grep -F 'Inhalt zu groß' "$log" || fail "the program took the list for too large"

kill -TERM "$pid"
wait_for_end
report
