#!/usr/bin/env bash
# A launcher that asks for a terminal, on a desktop without one: files dropped on it in the
# programs menu are not offered for copying into the applications folder, as if it were no
# launcher; its start failed, and the log says why, as it does when it is opened from the menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display terminal-launcher
own_session_bus
own_accessibility_bus
window_manager

apps="$XDG_DATA_HOME/applications"
export XDG_DATA_DIRS="$work/system"
mkdir -p "$apps" "$HOME/Haupt" "$work/bin" "$work/quelle"
: >"$HOME/Haupt/Eins.txt"
stub="$work/bin/stub-program"
printf '#!/bin/sh\n: >"%s"\n' "$work/started" >"$stub"
chmod +x "$stub"
printf '[Desktop Entry]\nType=Application\nName=Konsolenwerkzeug\nExec=%s %%F\nTerminal=true\n' "$stub" \
  >"$apps/kvn-tool.desktop"
printf 'eins\n' >"$work/quelle/Brief eins.txt"
printf 'zwei\n' >"$work/quelle/Brief zwei.txt"
programs_menu_config "$apps"

dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
failed_line="fehlgeschlagen: kein Terminalprogramm gefunden$"

# No terminal on the PATH the program sees, whatever this machine has installed.
PATH="$work/bin" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task menu:0
wait_menu shown || report
focus_menu
row_found() { [ -n "$(box 'list item' Konsolenwerkzeug)" ]; }
wait_until row_found || { fail "the programs menu shows no Konsolenwerkzeug: $(read_out | tr '\t\n' ' |')"; report; }

read -r wx wy _ <<<"$(window_corner "$win")"
read -r bx by bw bh <<<"$(box 'list item' Konsolenwerkzeug)"
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((bx - wx + bw / 4)) $((by - wy + bh / 2)) \
  "$work/quelle/Brief eins.txt" "$work/quelle/Brief zwei.txt" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_for_log "^Öffnen mit $apps/kvn-tool\.desktop $failed_line"
[ -z "$(dialog_window)" ] || fail "the drop on the launcher asks to copy the files into the applications folder"
[ ! -e "$apps/Brief eins.txt" ] || fail "the dropped files were copied into the applications folder"

[ "$failures" -eq 0 ] || report

# Opened from the menu: the same reason.
focus_menu
xdotool key Home
wait_until row_selected Konsolenwerkzeug || fail "Home did not select Konsolenwerkzeug"
xdotool key Return
wait_for_log "^Öffnen fehlgeschlagen \($apps/kvn-tool\.desktop\): kein Terminalprogramm gefunden$"
[ ! -e "$work/started" ] || fail "the launcher's program ran without its terminal"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
