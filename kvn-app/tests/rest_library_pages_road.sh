#!/usr/bin/env bash
# At rest after the start's preparation and after openings, the toolkit's libraries keep
# mapped in only what the openings run, not the read-only data the start used once (the
# loading of the window's types above all), and the menu opened afterwards works. Before, all
# of it stayed: some 10 MB more at rest with five menus.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rest-library-pages-road
window_manager --config-file /dev/null
own_session_bus

sample_desktop Projekte
printf 'language = "de"\n' >"$config"
start_program
main=$pid
wait_for_log "$all_stages" || report
wait_for_log '^\[vorwärmen\] ' || report

# The resident and the whole size of the toolkit libraries' read-only data, in kB.
toolkit_data_kb() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / { mine = ($2 == "r--p" && $6 ~ /\/libQt6[A-Za-z]*\.so/); next }
    mine && /^Size:/ { size += $2 }
    mine && /^Rss:/ { rss += $2 }
    END { print rss + 0, size + 0 }' "/proc/$main/smaps"
}
# At most half of it in: 70 % stayed before, 40 % here.
mostly_given_back() {
  local rss size
  read -r rss size < <(toolkit_data_kb)
  [ "$size" -gt 0 ] && [ $((rss * 2)) -le "$size" ]
}
read -r rest_rss size < <(toolkit_data_kb)
[ "$size" -gt 0 ] || { fail "no read-only data of the toolkit's libraries in the process's maps"; report; }
wait_until mostly_given_back || fail "the toolkit's read-only data stayed in at rest: $rest_rss of $size kB"

for round in 1 2; do
  second_start
  wait_menu shown "opening $round" || report
  xdotool key Escape
  wait_menu hidden "opening $round" || report
done
read -r open_rss size < <(toolkit_data_kb)
echo "the toolkit's read-only data in: at rest $rest_rss kB, after two openings $open_rss kB, of $size kB"
mostly_given_back || fail "after two openings $open_rss of the toolkit's $size kB of read-only data are in"
report
