#!/usr/bin/env bash
# An accessibility bus that does not answer when the program starts (as at a slow login) keeps
# the program's own toolkit off it, but not the programs the menu starts: a launcher opened
# from the menu, twice, and a file handed to the desktop's opener get the accessibility bus
# of the session as it was, so that a screen reader can reach them once the bus answers.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display a11y-silent-started
window_manager
own_session_bus
unset AT_SPI_BUS_ADDRESS

/usr/bin/python3 "$tests/silent_names.py" org.a11y.Bus >"$work/silent.out" 2>&1 &
started_pids+=("$!")
for _ in $(seq 1 200); do grep -q ready "$work/silent.out" && break; sleep 0.05; done
grep -q ready "$work/silent.out" || { fail "the silent bus did not start: $(cat "$work/silent.out")"; report; }

m="$HOME/Haupt"
mkdir -p "$m" "$work/bin"
# Each start leaves the bus address it got (or "unset") in a file of its own.
for program in werkzeug xdg-open; do
  printf '#!/bin/sh\nprintf "%%s\\n" "${AT_SPI_BUS_ADDRESS-unset}" >"%s/%s.$$"\n' "$work" "$program" >"$work/bin/$program"
  chmod +x "$work/bin/$program"
done
export PATH="$work/bin:$PATH"
: >"$m/Notiz.txt"
printf '[Desktop Entry]\nType=Application\nName=Werkzeug\nExec=%s\n' "$work/bin/werkzeug" >"$m/werkzeug.desktop"
chmod +x "$m/werkzeug.desktop"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\nclose_after_open = false\nlog_timing = true\n' "$m" >"$config"

starts() { cat "$work/$1".* 2>/dev/null | wc -l; }
starts_are() { [ "$(starts "$1")" -eq "$2" ]; }
got() { sort -u "$work/$1".* 2>/dev/null | paste -sd' '; }

start_with_menu '^Barrierefreiheitsbus \(org\.a11y\.Bus\) antwortet nicht, Bildschirmleser erreichen das Menü nicht$'
# No screen reader sees the rows here: the keys find them (Notiz.txt first, then Werkzeug).
for round in 1 2; do
  focus_menu
  xdotool key --window "$win" --delay 80 Home Down Return
  wait_until starts_are werkzeug "$round" || fail "opening Werkzeug ($round.) did not start its program"
  # The entry opens again once its start is no longer tracked: no window came, its time is up.
  wait_for_count '^\[timing\] Start bis Programm offen: [0-9]+ ms \(Zeitlimit\)$' "$round"
done
focus_menu
xdotool key --window "$win" --delay 80 Home Return
wait_until starts_are xdg-open 1 || fail "opening Notiz.txt did not reach the desktop's opener"
[ "$(got werkzeug)" = unset ] || fail "the launcher's program got the accessibility bus address $(got werkzeug)"
[ "$(got xdg-open)" = unset ] || fail "the desktop's opener got the accessibility bus address $(got xdg-open)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
