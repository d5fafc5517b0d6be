#!/usr/bin/env bash
# The desktop's thumbnail cache on a drive that has stopped answering, with thumbnails on: the
# menu with a picture opens and answers its keys while the picture's thumbnail is looked up,
# and the program still ends when asked to, though the look-up never comes back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display thumbnail-cache-dead-drive
own_session_bus
own_accessibility_bus
window_manager

mkdir -p "$HOME/Haupt"
square_png "$HOME/Haupt/Bild.png" ffff00
: >"$HOME/Haupt/Eins.txt"
# Every look-up inside the cache folder blocks while the file "dead" exists.
dead="$work/dead"
thumbnail_cache_on_blocking_drive
touch "$dead"
stay_open_config "$HOME/Haupt" 'show_thumbnails = true'

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
wait_until thread_runs "$pid" icons || fail "no icon thread looks up the thumbnail"
xdotool key Home
wait_until row_selected Bild.png || fail "the menu does not answer: Home selected no Bild.png"
xdotool key End
wait_until row_selected Eins.txt || fail "the menu does not answer: End selected no Eins.txt"

# The cache still does not answer when the program is asked to end: its main thread ends, the
# process stays until the drive lets the look-up go.
kill -TERM "$pid"
wait_until main_thread_ended "$pid" ||
  fail "the program did not end on SIGTERM while the thumbnail look-up waits: state $(process_state "$pid")"
rm -f "$dead"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
