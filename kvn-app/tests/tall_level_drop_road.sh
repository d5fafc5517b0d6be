#!/usr/bin/env bash
# A file dropped onto a folder row of a level too tall for the screen, whose list scrolls, goes
# into that folder, as in a short level; not into the level's own folder.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo
need_python_xlib
own_display tall-drop
window_manager
own_session_bus
listen_to_announcements

m="$work/menu"
mkdir -p "$m/Ablage"
for i in $(seq -w 1 60); do mkdir "$m/Ordner $i"; done
src="$work/quelle"
mkdir -p "$src"
printf 'foto\n' >"$src/Foto.png"
printf 'root = "%s"\nlanguage = "de"\ndrop_action = "copy"\nask_on_file_drop = false\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
# Ablage sorts first: the first row band is its row.
wait_until prints row_lines || fail "no rows seen in the menu"
ablage_y=$(row_lines | sed -n 1p)
[ -n "$ablage_y" ] || { fail "the Ablage row was not found"; report; }
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$ablage_y" "$src/Foto.png" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_until test -f "$m/Ablage/Foto.png" ||
  fail "the drop on the Ablage row of a tall level did not land in Ablage: Ablage holds $(ls "$m/Ablage" | tr '\n' ' '), the level's folder $(ls "$m" | grep -v '^Ordner' | tr '\n' ' ')"

kill -TERM "$pid"
wait_for_end
report
