#!/usr/bin/env bash
# An open level whose folder turns unreadable says so and stays; readable again, it lists the
# folder's entries, those made meanwhile too. The folder's new time reaches the level above
# as its entry removed and inserted again, which must not close the level it opened.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_rights_bound

own_display unreadable-level
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ordner"
printf 'x\n' >"$m/Brief.txt"
printf 'x\n' >"$m/Ordner/drin.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_bound_by_rights
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
row_shown() { box 'list item' "$1" >/dev/null; }
unreadable_shown() { box label 'Nicht lesbar' >/dev/null; }

xdotool key --window "$win" --delay 80 Down Right
wait_until row_shown drin.txt || { fail "Right on Ordner did not open its level"; report; }

chmod 000 "$m/Ordner"
printf 'y\n' >"$m/Ordner/neu1.txt"
wait_until unreadable_shown || fail "the unreadable folder's level does not say so: $(read_out | tr '\t\n' ' |')"

chmod 755 "$m/Ordner"
printf 'y\n' >"$m/Ordner/neu2.txt"
for name in drin.txt neu1.txt neu2.txt; do
  wait_until row_shown "$name" || { fail "the readable folder's level shows no $name: $(read_out | tr '\t\n' ' |')"; break; }
done
need_menu "after the folder was readable again"

kill -TERM "$pid"
wait_for_end
grep -qx 'Beendet: Signal SIGTERM' "$log" || fail "the signal did not end the program: no end line in the log"
report
