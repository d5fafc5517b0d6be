#!/usr/bin/env bash
# The menu's background picture on a drive that has stopped answering, with the real program
# under openbox: the menu opens for the first time after the drive went silent and still
# answers its keys, and a second start's request for the settings window is taken at once.
# Whether the picture's file changed is asked on its worker thread, which waits for the drive,
# not on the UI thread.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display background-dead-drive
window_manager --config-file /dev/null
own_session_bus

# The picture lies on the drive: its look-ups below its top block while the file "dead" exists.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
square_png "$work/bild.png" 3080c0
start_blocking_drive "$drive" "$dead" below "bild.png=$work/bild.png"
mkdir -p "$HOME/Menü"
: >"$HOME/Menü/Anton.txt"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nbackground_image = "%s"\n' \
  "$HOME/Menü" "$drive/bild.png" >"$config"

start_program
wait_for_log "$all_stages" || report
touch "$dead"
second_start
wait_menu shown "asked for by a second start while the picture's drive is silent" || report
xdotool key --window "$win" Escape
wait_menu hidden "Escape while the picture's drive is silent"
second_start --settings
wait_settings_window

rm -f "$dead"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
