#!/usr/bin/env bash
# A folder whose names can be read but not looked into (read right without the search right,
# as a chmod 644 leaves it), opened as a level with the real program: the level says that the
# folder cannot be read, not "(leer)" as if it held nothing. Once it can be searched again the
# level shows its files.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_rights_bound

own_display folder-without-search
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ordner"
printf 'x\n' >"$m/Brief.txt"
printf 'x\n' >"$m/Ordner/drin.txt"
chmod 644 "$m/Ordner"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_bound_by_rights
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
row_shown() { box 'list item' "$1" >/dev/null; }
unreadable_shown() { box label 'Nicht lesbar' >/dev/null; }
empty_shown() { box label '(leer)' >/dev/null; }

select_row Ordner
xdotool key --window "$win" Right
wait_until unreadable_shown || fail "the level of a folder without the search right does not say it cannot be read: $(read_out | tr '\t\n' ' |')"
empty_shown && fail "the level of a folder without the search right shows (leer)"

chmod 755 "$m/Ordner"
printf 'y\n' >"$m/Ordner/neu.txt"
for name in drin.txt neu.txt; do
  wait_until row_shown "$name" || { fail "the searchable folder's level shows no $name: $(read_out | tr '\t\n' ' |')"; break; }
done
need_menu "after the folder could be searched again"

kill -TERM "$pid"
wait_for_end
report
