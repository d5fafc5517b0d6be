#!/usr/bin/env bash
# The log file deleted while the real program runs, then its whole folder: the lines logged
# afterwards, the program's end line among them, land in a new log file at the same place,
# which says why its older lines are missing, instead of going on into the deleted file that
# nobody can open or send with a report.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb dbus-daemon socat
own_display log-gone
own_session_bus

mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Desktop" >"$config"
sock="$XDG_RUNTIME_DIR/Korvelin/instanz.sock"
# A request the instance does not know: it logs the line it was sent.
ask_unknown() {
  printf '%s %s\n' "$(cat "$XDG_RUNTIME_DIR/Korvelin/instanz.key")" "$1" |
    socat -t 5 - "UNIX-CONNECT:$sock" >/dev/null 2>&1
}
continued='^--- Korvelin [0-9.]+ fortgesetzt .* UTC, ältere Zeilen verworfen ---$'

start_program
wait_for_log "$all_stages"
rm "$log"
ask_unknown nach-dem-loeschen
wait_for_log '^Unbekannte Anfrage am Instanz-Port ignoriert: "nach-dem-loeschen"$' ||
  fail "a line logged after the log file was deleted is in no log file: $(ls -A "$XDG_STATE_HOME/Korvelin")"
head -n1 "$log" 2>/dev/null | grep -Eq -- "$continued" || fail "the new log file begins with: $(head -n1 "$log" 2>/dev/null)"

rm -r "$XDG_STATE_HOME/Korvelin"
ask_unknown nach-dem-ordner
wait_for_log '^Unbekannte Anfrage am Instanz-Port ignoriert: "nach-dem-ordner"$' ||
  fail "a line logged after the log's folder was deleted is in no log file"
[ "$(stat -c %a "$log" 2>/dev/null)" = 600 ] || fail "the new log file has the mode $(stat -c %a "$log" 2>/dev/null)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
grep -qx 'Beendet: Signal SIGTERM' "$log" 2>/dev/null || fail "the end line is not in the log: $(cat "$log" 2>/dev/null)"
report
