#!/usr/bin/env bash
# A folder that cannot be read, opened as a level with the real program: the level is wide
# enough to show the whole reason in its status line, not "Nicht lesbar: Permissio…". So is a
# shown level, a sub-level and the first, whose folder another program makes unreadable, which
# kept the width of the names it showed before. Read as a screen reader does and on a picture
# of the window.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display unreadable-status
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Gesperrt" "$m/Offen"
printf 'x\n' >"$m/Gesperrt/drin.txt"
printf 'x\n' >"$m/Offen/a.txt"
printf 'x\n' >"$m/Brief.txt"
chmod 000 "$m/Gesperrt"
end_rights() { chmod 755 "$m" "$m/Gesperrt" "$m/Offen" 2>/dev/null; cleanup_run; }
trap end_rights EXIT
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_bound_by_rights
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
status() { read_out | awk -F'\t' '$2 ~ /^Nicht lesbar: / {print $2; exit}'; }

press Down
wait_until row_selected Gesperrt || fail "Down did not select Gesperrt"
press Right
wait_until prints status || { fail "the level of Gesperrt shows no reason: $(read_out | tr '\t\n' ' |')"; report; }
reason=$(status)

# "title LEFT RIGHT TALL" of the line's grey ink (title_end.py), in the window's pixels: a line cut
# by an ellipsis ends in a dot, two or three lines tall.
read_status() {
  local x y w h wx wy
  read -r x y w h <<<"$(box label "Nicht lesbar: ")"
  read -r wx wy <<<"$(window_corner "$win")"
  [ -n "${h:-}" ] && [ -n "${wy:-}" ] || return 1
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/title_end.py" "$work/menu.png" $((x - wx + 3)) $((x - wx + w - 3)) $((y - wy)) $((3 * 200)) >"$work/status"
  [ -s "$work/status" ]
}
whole_status() { read_status && [ "$(cut -d' ' -f4 "$work/status")" -ge 5 ]; }
wait_until whole_status || fail "the level cuts its status line \"$reason\": ink $(cat "$work/status" 2>/dev/null)"

press Left Down
wait_until row_selected Offen || fail "Down did not select Offen"
press Right
wait_until row_states a.txt >/dev/null || fail "the level of Offen does not list a.txt"
for folder in "$m/Offen" "$m"; do
  chmod 000 "$folder"
  wait_until prints status || { fail "$folder made unreadable: its level shows no reason: $(read_out | tr '\t\n' ' |')"; continue; }
  wait_until whole_status ||
    fail "$folder made unreadable while shown: its level cuts its status line \"$(status)\": ink $(cat "$work/status" 2>/dev/null)"
done

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
grep -qx 'Beendet: Signal SIGTERM' "$log" || fail "the signal did not end the program: no end line in the log"
report
