#!/usr/bin/env bash
# The administrator's policy on a drive that does not answer (an NFS /etc whose server went
# away) holds neither the start nor the program: the start goes on without it and says so, the
# menu shows on a second start; once the drive answers, its policy is in force without a
# restart: the search button's part menu, which search_bar_position pinned, no longer opens.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/policy_namespace.sh"
under_hanging_policy "$exe" 'search_bar_position = "top"\n'

. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display policy-hanging
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages" || { fail "the start waits for the policy's drive, which does not answer"; report; }
grep -qx 'Richtlinie antwortet nicht, gilt, sobald sie antwortet: /etc/korvelin/policy.toml' "$log" ||
  fail "the start does not say that it goes on without the policy"
second_start
wait_menu shown || report
focus_menu

part_menu() { read_out | grep -q '^check box	Unten'; }
no_part_menu() { ! part_menu; }
search=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" Suche) || fail "no search button"
rm -f "$KVN_POLICY_DEAD"
wait_for_log '^Richtlinie geändert'
xdotool mousemove $search click 3
holds_for 3 no_part_menu ||
  fail "the search button's part menu opens although the policy that answered late pins search_bar_position"
need_menu "after the right click"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
report
