#!/usr/bin/env bash
# The preview's "Öffnen" on a folder opens that folder with the desktop's program for folders:
# it closed the preview and only showed the folder as the next level, which the selected row
# already showed, so the button did nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-open-folder
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The desktop's program for folders: a recorder that writes its arguments, one file per start.
record_opens inode/directory

m="$work/menu"
mkdir -p "$m/Ordner"
: >"$m/Ordner/Innen.txt"
: >"$m/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

opened() { [ -n "$(ls "$records")" ]; }

start_with_menu '^\[vorwärmen\] '
select_row Ordner || report
xdotool key --window "$win" space
wait_until previewing Ordner || { fail "Space did not preview the folder Ordner"; report; }
click_on "push button" "Öffnen" || report
if wait_until opened; then
  [ "$(cat "$records"/*)" = "$m/Ordner" ] || fail "the preview's \"Öffnen\" on Ordner opened $(cat "$records"/*)"
else
  fail "the preview's \"Öffnen\" on the folder Ordner opened nothing"
fi

kill -TERM "$pid"
wait_for_end
report
