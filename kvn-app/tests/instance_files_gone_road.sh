#!/usr/bin/env bash
# The single instance's socket removed while the real program runs, then its whole folder (as
# a clean-up of the cache or runtime folder does): the program listens there again, so a later
# start hands its request over and ends instead of waiting and running a second program beside
# it, whose hot key and tray icon the first one holds.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display instance-files-gone
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Anna"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
folder="$XDG_RUNTIME_DIR/Korvelin"
sock="$folder/instanz.sock"
handed='^Korvelin läuft bereits – Anfrage weitergegeben\.$'
serves() { [ -S "$sock" ] && [ "$(cat "$folder/instanz.pid" 2>/dev/null)" = "$first" ] && [ -s "$folder/instanz.key" ]; }

start_program
first=$pid
wait_for_log "$all_stages" || report
wait_until serves || { fail "the instance does not serve"; report; }

# Each removal, then a start with the menu request: handed over at once, and the menu shows.
for gone in "$sock" "$folder"; do
  rm -rf "$gone"
  wait_until serves || { fail "the instance does not listen again once $(basename "$gone") was removed"; report; }
  second_start
  grep -Eq "$handed" "$work/stderr.run" || fail "the start after $(basename "$gone") was removed ran: $(cat "$work/stderr.run")"
  wait_menu shown "after $(basename "$gone") was removed" || report
  xdotool key Escape
  wait_menu hidden || report
done
[ "$(stat -c %a "$folder")" = 700 ] || fail "the instance folder came back with mode $(stat -c %a "$folder")"
[ "$(stat -c %a "$folder/instanz.key")" = 600 ] || fail "the key came back with mode $(stat -c %a "$folder/instanz.key")"
kill -TERM "$first"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
report
