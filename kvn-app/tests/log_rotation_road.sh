#!/usr/bin/env bash
# A log of more than 1 MiB left readable by others, as an earlier version wrote it: the real
# program's start moves it aside to Korvelin.log.1, which is then for the user's eyes only, as
# the new log is: its lines name the user's files and folders.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb dbus-daemon
own_display log-rotation
own_session_bus

mkdir -p "$HOME/Desktop" "$XDG_STATE_HOME/Korvelin"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Desktop" >"$config"
python3 -c 'import sys
line = "Geöffnet: /home/nutzer/Briefe/Steuer.pdf\n"
sys.stdout.write(line * (1100000 // len(line)))' >"$log"
chmod 644 "$log"
old_size=$(stat -c %s "$log")

start_program
wait_for_log "$all_stages"
older="$XDG_STATE_HOME/Korvelin/Korvelin.log.1"
[ "$(stat -c %s "$older" 2>/dev/null)" = "$old_size" ] || fail "the old log was not moved aside whole: $(ls -l "$XDG_STATE_HOME/Korvelin")"
[ "$(stat -c %a "$older" 2>/dev/null)" = 600 ] || fail "the moved-aside log has the mode $(stat -c %a "$older" 2>/dev/null)"
[ "$(stat -c %a "$log" 2>/dev/null)" = 600 ] || fail "the new log has the mode $(stat -c %a "$log" 2>/dev/null)"
head -n1 "$log" | grep -Eq '^--- Korvelin [0-9.]+ gestartet ' || fail "the new log begins with: $(head -n1 "$log")"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
report
