#!/usr/bin/env bash
# A file whose name holds line breaks, dropped onto the live menu: its log line stays one line,
# the breaks written as \n, so the name cannot pose as a line of the program's own ("Beendet:
# …") in the log the user reads or sends with a report.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo
need_python_xlib
own_display log-names
window_manager
own_session_bus

m="$work/menu"
mkdir -p "$m"
printf 'n\n' >"$m/Notiz.txt"
src="$work/quelle"
mkdir -p "$src"
name=$'Foto\nBeendet: Signal SIGTERM\r.png'
printf 'foto\n' >"$src/$name"
printf 'root = "%s"\nlanguage = "de"\ndrop_action = "copy"\nask_on_file_drop = false\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
wait_until prints row_lines || fail "no rows seen in the menu"
y=$(row_lines | sed -n 1p)
# On a file's row the drop goes into the level's own folder.
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$y" "$src/$name" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_until test -f "$m/$name" || fail "the drop copied nothing: $(ls "$m" | tr '\n' '|')"
copied='^Kopiert: .*/Foto\\nBeendet: Signal SIGTERM\\r\.png$'
wait_until grep -q -- "$copied" "$log" || fail "the copy's line is not one line with its breaks shown: $(grep -A2 '^Kopiert' "$log" | tr '\n\r' '||')"
grep -q '^Beendet:' "$log" && fail "a line of the dropped name poses as the program's own: $(grep -B1 '^Beendet:' "$log" | tr '\n\r' '||')"
grep -q $'\r' "$log" && fail "the log holds a carriage return"

kill -TERM "$pid"
wait_for_end
[ "$(grep -c '^Beendet:' "$log")" = 1 ] || fail "not one end line: $(grep '^Beendet:' "$log" | tr '\n' '|')"
report
