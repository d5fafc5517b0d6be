#!/usr/bin/env bash
# Icons of files on a drive that has stopped answering, with the real program under openbox:
# the level of the drive's folder, read while the drive still answered, opens and keeps
# answering its keys, and the log says why the icons that waited for the drive are missing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display silent-drive-icon
own_session_bus
own_accessibility_bus
window_manager

# The drive is a folder of the menu: its look-ups below its top block while the file "dead" exists.
mkdir -p "$HOME/Haupt/Netz"
dead="$work/dead"
: >"$HOME/Haupt/Eins.txt"
start_blocking_drive "$HOME/Haupt/Netz" "$dead" below Bericht.odt
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
TOML

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
# The preloader has read the drive's folder.
wait_for_log '^\[preload\] 3 Einträge '
touch "$dead"
second_start
wait_menu shown || report
focus_menu
xdotool key Home
wait_until row_selected Netz || fail "Home selected no Netz"
xdotool key Right
wait_until row_selected Bericht.odt || { fail "the drive's level does not open"; report; }
wait_for_log "^Kein Symbol für ext:odt: keine Antwort nach 10 s$"
xdotool key Left
wait_until row_selected Netz || fail "the menu does not answer: Left selected no Netz"

rm -f "$dead"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
