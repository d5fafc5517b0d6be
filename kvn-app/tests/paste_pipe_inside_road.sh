#!/usr/bin/env bash
# A folder that holds a named pipe (here one named .directory, as a file manager's view file
# would be) copied and pasted with the real program: the copy cannot take the pipe along, the
# paste says it did not paste the folder, the log names the pipe that held it up, and the
# source folder keeps its pipe and its file.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_pyatspi
own_display paste-pipe-inside
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Musik" "$m/Ziel"
mkfifo "$m/Musik/.directory"
printf 'lied\n' >"$m/Musik/Lied.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }

select_row Musik
press ctrl+c
wait_until copied_are "$m/Musik" || fail "Ctrl+C copied $(copied | tr '\n' ' ')"
select_row Ziel
press Right
wait_until reads "(leer)" || fail "the level of Ziel did not open"
press ctrl+v
wait_until reads "1 Eintrag nicht eingefügt" || fail "the paste does not say the folder was not pasted: $(labels)"
wait_for_log "^$m/Musik nicht kopiert nach $m/Ziel: keine gewöhnliche Datei: $m/Musik/\.directory\$"
[ -p "$m/Musik/.directory" ] && [ "$(cat "$m/Musik/Lied.txt")" = lied ] ||
  fail "the source folder changed: $(ls -la "$m/Musik")"

kill -TERM "$pid"
wait_for_end
report
