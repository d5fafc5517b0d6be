#!/usr/bin/env bash
# Launchers whose Icon names a picture on a drive that stopped answering, beside a text file, in
# one menu folder, with the real program under openbox: the text file's icon shows at once, not
# after the launchers' looks were given up 10 s each, and the launchers show the program's
# stand-in icon meanwhile; once the drive answers again the next showing draws their picture.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display launcher-icon-dead-drive
own_session_bus
own_accessibility_bus
window_manager

# The desktop tells no icon theme: the stand-in icon below is hicolor's, not the system's.
only_hicolor_icons 48x48/mimetypes 48x48/apps
mkdir -p "$HOME/Haupt" "$work/nas"
square_png "$theme/48x48/mimetypes/text-plain.png" 00ff00 48
square_png "$theme/48x48/apps/application-x-executable.png" 0000ff 48
square_png "$work/bild.png" ff0000 48
dead="$work/dead"
touch "$dead"
start_blocking_drive "$work/nas" "$dead" below "bild.png=$work/bild.png"
# More launchers than the program runs icon workers in one place at once, and few enough for
# every row to show.
on_two_processors
for i in $(seq 1 $(($(nproc) + 2))); do
  printf '[Desktop Entry]\nType=Application\nName=Programm %s\nExec=/bin/true\nIcon=%s\n' "$i" "$work/nas/bild.png" \
    >"$HOME/Haupt/programm-$i.desktop"
done
# Listed after the launchers, so that its icon is asked for after theirs.
: >"$HOME/Haupt/Zettel.txt"
stay_open_config "$HOME/Haupt"

shows() { [ "$(menu_pixels_near "$1")" -gt 100 ]; }
given_up='^Kein Symbol für .*programm-[0-9]*\.desktop: keine Antwort nach 10 s$'

start_with_menu
wait_until shows 00ff00 || fail "the text file's icon does not show"
[ "$(log_count "$given_up")" -eq 0 ] ||
  fail "the text file's icon waited until the launchers' looks at the silent drive were given up"
wait_until shows 0000ff || fail "the launchers show no stand-in icon while their picture's drive is silent"

rm -f "$dead"
wait_until holds_when_reshown shows ff0000 || fail "the launchers' picture does not show once its drive answers again"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
