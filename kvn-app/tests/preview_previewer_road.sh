#!/usr/bin/env bash
# Space with the desktop's previewer on the bus (a stand-in on the test's session bus): the
# first Space of the run already hands the file to it, no built-in preview shows; once the
# previewer has left the bus, Space shows the built-in preview instead of nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "python3-dbus or python3-gi missing (scripts/setup installs them)" >&2; exit 1; }
own_display preview-previewer
window_manager --config-file /dev/null
own_session_bus

calls="$work/previewer-calls"
: >"$calls"
/usr/bin/python3 "$tests/../../kvn-platform/tests/mocks/dbus_mock.py" previewer --mode v2 --announce --calls "$calls" \
  >"$work/previewer.out" 2>&1 &
previewer=$!
started_pids+=("$previewer")
wait_until grep -q ready "$work/previewer.out" || { fail "the previewer stand-in did not start: $(cat "$work/previewer.out")"; report; }

menu_folder="$work/menu"
mkdir -p "$menu_folder"
printf 'eins\n' >"$menu_folder/Anton.txt"
printf 'zwei\n' >"$menu_folder/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "auto"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$menu_folder" >"$config"

start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
builtin_shown() { [ -n "$(xdotool search --onlyvisible --name '^Vorschau: ' 2>/dev/null)" ]; }
handed() { grep -q "^v2 ShowFile file://$menu_folder/$1 " "$calls"; }

# The first Space of the run goes to the previewer.
press Down space
wait_until handed Anton.txt || fail "the first Space did not reach the previewer: $(cat "$calls")"
builtin_shown && fail "the first Space showed the built-in preview beside the previewer"
press space
wait_until grep -q '^v2 Close' "$calls" || fail "Space did not close the previewer's preview: $(cat "$calls")"

# The previewer leaves the bus: Space shows the built-in preview. The program hears of the
# leave through the bus; until it has, a Space may still go to the gone previewer, and the
# next one closes that again.
kill "$previewer"
gone() { ! dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
  string:org.gnome.NautilusPreviewer 2>/dev/null | grep -q 'boolean true'; }
wait_until gone || fail "the stand-in did not leave the bus"
press Down
shown=
for _ in $(seq 1 20); do
  press space
  for _ in $(seq 1 30); do builtin_shown && { shown=1; break; }; sleep 0.1; done
  [ -n "$shown" ] && break
  press space
done
[ -n "$shown" ] || fail "with the previewer gone Space showed no preview"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
