#!/usr/bin/env bash
# File names holding a line break, a tab, a C1 control or a line or paragraph separator, with the
# real program: their rows show the whole name on one line, as wide as the same name with a
# space, instead of cutting it at a break or opening a gap.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display control-names
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m"
# The C1 controls NEL and DCS, a line separator, a paragraph separator.
for name in "Zeile eins.txt" $'Zeile\neins.txt' $'Zeile\teins.txt' $'Zeile\xc2\x85eins.txt' $'Zeile\xc2\x90eins.txt' \
  $'Zeile\xe2\x80\xa8eins.txt' $'Zeile\xe2\x80\xa9eins.txt'; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_program
wait_for_log "$all_stages" || report
second_start
wait_menu shown || report

# Each row's last inked column: the three names end at the same place.
row_ends() {
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/name_ends.py" "$work/menu.png" | awk '$1 == "row" {print $3}' >"$work/ends"
}
all_rows() { row_ends && [ "$(wc -l <"$work/ends")" -eq 7 ]; }
wait_until all_rows || fail "not seven rows of names: $(cat "$work/ends")"
read -r shortest widest < <(sort -n "$work/ends" | awk 'NR == 1 {a = $1} {b = $1} END {print a, b}')
[ $((widest - shortest)) -le 1 ] ||
  fail "the names with control characters or separators do not end where the one with a space does: $(tr '\n' ' ' <"$work/ends")"

kill -TERM "$pid"
wait_for_end
report
