#!/usr/bin/env bash
# A screen reader reads only the levels on the screen: once a sub-level closes (another row
# chosen, or the whole menu closed and opened again), its rows, its notice and its header keys
# are gone from what it reads, and they come back when the folder opens again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display closed-level-reader
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ordner"
: >"$m/Anton.txt"
: >"$m/Ordner/Innen.txt"
: >"$m/Ordner/Zweite.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

press() { xdotool key --window "$win" --delay 80 "$@"; }
notice='„Innen.txt“ kopiert – im Dateimanager einfügen'
# How many elements of that role and name a screen reader finds.
read_count() { read_out | awk -F'\t' -v r="$1" -v n="$2" '$1 == r && $2 == n' | wc -l; }
only_root_read() {
  rows_are "Ordner|Anton.txt|" && [ "$(read_count label "$notice")" -eq 0 ] &&
    [ "$(read_count "push button" "Ordner im Dateimanager öffnen")" -eq 0 ] &&
    [ "$(read_count "push button" "Suche")" -eq 1 ]
}
notice_read() { read_out | grep -qF "$notice"; }
sub_level_read() {
  rows_are "Ordner|Anton.txt|Innen.txt|Zweite.txt|" &&
    [ "$(read_count "push button" "Ordner im Dateimanager öffnen")" -eq 1 ]
}

start_with_menu
wait_until rows_are "Ordner|Anton.txt|" || fail "the menu's rows read: $(rows)"
press Home Right
wait_until sub_level_read || fail "the opened folder reads: $(read_out | cut -f1,2 | tr '\t\n' ' |')"
wait_until row_selected Innen.txt || fail "Right did not select Innen.txt"
press ctrl+c
wait_until notice_read || fail "the copy's notice is not read"

# Anton.txt chosen in the first level closes the folder's level.
press Left Down
wait_until row_selected Anton.txt || fail "Left, Down did not select Anton.txt"
wait_until only_root_read ||
  fail "after the folder's level closed a screen reader reads: $(read_out | cut -f1,2 | tr '\t\n' ' |')"

press Up Right
wait_until sub_level_read || fail "the folder opened again reads: $(read_out | cut -f1,2 | tr '\t\n' ' |')"
wait_until row_selected Innen.txt || fail "Right did not select Innen.txt again"

# The whole menu closed and shown again: only its first level.
# Escape leaves the folder's level first, where it closes no menu.
press Escape
wait_seconds=5 wait_until prints_nothing menu_window || press Escape
wait_menu hidden "Escape"
second_start
wait_menu shown || report
wait_until only_root_read ||
  fail "the menu shown again reads: $(read_out | cut -f1,2 | tr '\t\n' ' |')"

kill -TERM "$pid"
wait_for_end
report
