#!/usr/bin/env bash
# Launchers whose program is not there (a path gone, a name on no folder of PATH), opened from
# the menu twice and with a file dropped on them: the log names the program that did not
# start, not only the system's "not found" beside the launcher, which is there; nothing of
# the dropped file goes into the menu folder, and the menu stays open and answers.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display launcher-missing-program
own_session_bus
own_accessibility_bus
window_manager

m="$HOME/Haupt"
mkdir -p "$m" "$work/quelle"
printf 'eins\n' >"$work/quelle/Brief eins.txt"
printf '[Desktop Entry]\nType=Application\nName=Entfernt\nExec=%s %%F\n' "$work/weg/programm" >"$m/entfernt.desktop"
printf '[Desktop Entry]\nType=Application\nName=Unbekannt\nExec=kvn-kein-programm --neu\n' >"$m/unbekannt.desktop"
chmod +x "$m"/*.desktop
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
entfernt="^Öffnen fehlgeschlagen \($m/entfernt\.desktop\): Programm $work/weg/programm nicht gestartet: "
unbekannt="^Öffnen fehlgeschlagen \($m/unbekannt\.desktop\): Programm kvn-kein-programm nicht gestartet: "

for round in 1 2; do
  select_row Entfernt && press Return
  wait_for_count "$entfernt" "$round"
  select_row Unbekannt && press Return
  wait_for_count "$unbekannt" "$round"
  need_menu "after opening the launchers ($round)"
  [ "$failures" -eq 0 ] || report
done

read -r rx ry rw rh < <(box 'list item' Entfernt)
read -r wx wy _ _ < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/Brief eins.txt" \
  >"$work/xdnd.out" 2>&1 || fail "the drop on Entfernt was not finished: $(cat "$work/xdnd.out")"
wait_for_log "^Öffnen mit $m/entfernt\.desktop fehlgeschlagen: Programm $work/weg/programm nicht gestartet: "
[ ! -e "$m/Brief eins.txt" ] || fail "the file dropped on the launcher went into the menu folder"
need_menu "after the drop"
select_row Unbekannt || fail "after the drop the menu does not follow the keys"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
