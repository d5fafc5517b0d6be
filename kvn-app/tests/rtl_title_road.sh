#!/usr/bin/env bash
# The folder path in the header of an Arabic menu, with the real program: it runs from the
# right edge, as the layout does, the home folder first, then an Arabic folder name, then a
# Latin one, each separated from the next; neither a Latin first name turns the whole path
# round to run from the left, nor do the names swap places.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display rtl-title
window_manager --config-file /dev/null
own_session_bus

arabic=$(printf '\u0645\u0645\u0645\u0645\u0645\u0645\u0645\u0645\u0645\u0645')
m="$HOME/$arabic/x"
mkdir -p "$m"
# A long name makes the level wide enough for the whole path.
printf 'x\n' >"$m/Eine recht lange Datei mit vielen Worten darin"
printf 'root = "%s"\nlanguage = "ar"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_program
wait_for_log "$all_stages" || report
second_start
wait_menu shown || report

# The title's words and separators left to right, between the header's buttons at both ends.
spans() {
  local width
  width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/ink_spans.py" "$work/menu.png" 35 4 $((width - 70)) 24 3 >"$work/spans"
}
five_spans() { spans && [ "$(wc -l <"$work/spans")" -eq 5 ]; }
wait_until five_spans || { fail "the title is not three names and two separators: $(tr '\n' ' ' <"$work/spans")"; report; }
mapfile -t widths < <(awk '{print $2 - $1 + 1}' "$work/spans")
# From the right: home (four letters), the Arabic name (the widest), x (the narrowest name).
[ "${widths[2]}" -gt "${widths[4]}" ] && [ "${widths[4]}" -gt "${widths[0]}" ] ||
  fail "the title does not read home, the Arabic name, x from the right: spans $(tr '\n' ' ' <"$work/spans")"

kill -TERM "$pid"
wait_for_end
report
