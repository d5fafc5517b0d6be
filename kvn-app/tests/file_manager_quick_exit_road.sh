#!/usr/bin/env bash
# A file manager of the settings (its path with a blank) that ends at once with an error, as
# one does that does not know its arguments or whose program is gone: a folder opened from the
# menu, twice, "Im Dateimanager zeigen" on a file and the menu folder asked for by a second
# start still show up, through the system's way; the log says why. A file manager that shows the folder and ends well is left alone.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display file-manager-quick-exit
own_session_bus
own_accessibility_bus
window_manager
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# No file manager answers on the test's bus: the system's way ends at xdg-open.
record_xdg_open

m="$HOME/Haupt"
fms="$work/Mein Dateimanager"
mkdir -p "$m/Ein Ordner" "$fms"
: >"$m/Brief.txt"
# Each leaves its arguments, one a line, in $work/fm.<pid>.
for fm in kaputt gut; do
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/fm.$$"\n' "$work" >"$fms/$fm"
  chmod +x "$fms/$fm"
done
printf 'echo "unbekannte Option" >&2\nexit 3\n' >>"$fms/kaputt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\nclose_after_open = false\n' "$m" >"$config"
printf 'file_manager = "%s"\nfile_manager_args = "--select %%1"\nfile_manager_reveal = true\n' "$fms/kaputt" >>"$config"

fm_runs() { cat "$work"/fm.* 2>/dev/null | grep -c -- '^--select$'; }
fm_runs_are() { [ "$(fm_runs)" -eq "$1" ]; }
opened_count() { grep -cxF -- "$1" "$work/opened" 2>/dev/null; }
opened_is() { [ "$(opened_count "$1")" -eq "$2" ]; }
double_click() {
  local bx by bw bh
  read -r bx by bw bh <<<"$(wait_until box 'list item' "$1")"
  xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click --repeat 2 --delay 80 1
}
fallback="^Dateimanager $fms/kaputt nicht gestartet, öffne im System"

start_with_menu
for round in 1 2; do
  double_click 'Ein Ordner'
  wait_until fm_runs_are "$round" || fail "the double click ($round.) did not start the file manager"
  wait_until opened_is "$m/Ein Ordner" "$round" ||
    fail "the folder did not open after the file manager ended with an error ($round.): $(cat "$work/opened" 2>/dev/null)"
done
wait_for_count "$fallback \($m/Ein Ordner\): beendet mit Status 3\$" 2
grep -qxF -- "$m/Ein Ordner" "$work"/fm.* || fail "the file manager did not get the folder: $(cat "$work"/fm.*)"

focus_menu
select_row Brief.txt
xdotool key --window "$win" Menu
wait_until one_popup || { fail "the menu key opened no row's menu"; report; }
click_on 'menu item' 'Im Dateimanager zeigen'
wait_until fm_runs_are 3 || fail "showing Brief.txt did not start the file manager"
wait_until opened_is "$m" 1 || fail "Brief.txt's folder was not shown after the file manager ended with an error"
wait_for_log "$fallback \($m/Brief\.txt\): beendet mit Status 3\$"

# The menu folder asked for by a second start (as the tray's entry asks): the same way.
second_start --task folder
wait_until fm_runs_are 4 || fail "the menu folder asked for did not start the file manager"
wait_until opened_is "$m" 2 || fail "the menu folder was not shown after the file manager ended with an error"

# A file manager that does its work is the only one that shows the folder (after a restart,
# which a file manager changed outside the settings window waits for).
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
sed -i "s|^file_manager = .*|file_manager = \"$fms/gut\"|" "$config"
start_with_menu
double_click 'Ein Ordner'
wait_until fm_runs_are 5 || fail "the double click did not start the file manager that works"
holds_for 2 opened_is "$m/Ein Ordner" 2 || fail "the system opened the folder as well as the file manager that works"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
