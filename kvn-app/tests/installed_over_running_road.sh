#!/usr/bin/env bash
# A download started while the program runs: it installs itself, its installed copy hands the
# running program a restart, and the program that runs on tells "Installiert. …" in its menu;
# a later restart tells it no more. (The running program runs from another place here, so
# that the download has something to install.)
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display installed-over-running
window_manager
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

mkdir -p "$HOME/Haupt" "$HOME/Downloads/korvelin-3.2.8"
: >"$HOME/Haupt/Notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nauto_update = false\n' "$HOME/Haupt" >"$config"
download="$HOME/Downloads/korvelin-3.2.8/korvelin"
ln "$exe" "$download" 2>/dev/null || cp "$exe" "$download"
told="Installiert. Updates kommen ab jetzt von selbst."

start_program
wait_for_count "$all_stages" 1
running=$pid
exe="$download" second_start
wait_for_log '^Version [0-9.]* installiert: '
wait_until processes_gone "$running" || { fail "the running program did not end for the restart"; report; }
wait_for_restarted "$running"
[ -n "$restarted" ] || { fail "the restart started nothing"; report; }
pid=$restarted
wait_for_count "$all_stages" 2

row_read() { read_out | cut -f2 | grep -qxF Notiz.txt; }
# Opens the menu by a second start; whether it tells of the installation goes to $work/told.
menu_notice() {
  second_start
  wait_menu shown || report
  wait_until row_read || fail "the menu shows no rows"
  read_out | cut -f2 | grep -cF "$told" >"$work/told"
  xdotool key Escape
  wait_menu hidden
}
menu_notice
[ "$(cat "$work/told")" = 1 ] ||
  fail "the program running on after the installation does not tell it once: $(cat "$work/told") times"

running=$pid
second_start --task restart
wait_until processes_gone "$running" || { fail "the program did not end for the second restart"; report; }
wait_for_restarted "$running"
[ -n "$restarted" ] || { fail "the second restart started nothing"; report; }
pid=$restarted
wait_for_count "$all_stages" 3
menu_notice
[ "$(cat "$work/told")" = 0 ] || fail "a later restart tells of the installation again"

kill -TERM "$pid"
wait_until processes_gone "$pid" || fail "the last program did not end"
report
