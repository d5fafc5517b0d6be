#!/usr/bin/env bash
# The notice that the program now lives in the tray, at a first start where another program
# holds the main hot key: it does not tell that this key opens the menu too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus
start_watcher
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANGUAGE=de LANG=de_DE.UTF-8
mkdir -p "$HOME/Desktop"
another_program_holds_ctrl_win_m

notice_read() { read_out_has $'label\tKorvelin läuft jetzt im Infobereich\t'; }

start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey control\+super\+KeyM nicht registriert: '
wait_until import_shown || { fail "no version-1 question at a first start"; report; }
question=$(shown_of_size "560 340")
xdotool windowactivate --sync "$question" 2>/dev/null || xdotool windowfocus --sync "$question"
# Sent to the window, the key's release would find it gone and leave Escape held.
xdotool key Escape
wait_until notice_read || { fail "no tray notice after the question closed: $(read_out)"; report; }
read_out | grep -q 'Tastenkürzel' && fail "the notice names a hot key that another program holds: $(read_out | grep 'Tastenkürzel')"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
report
