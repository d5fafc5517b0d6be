#!/usr/bin/env bash
# Space with a desktop previewer on the bus that refuses every file (a stand-in on the test's
# session bus whose ShowFile fails): the built-in preview shows the file instead of nothing,
# Space closes it, and the next Space asks the previewer again before it falls back once more.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "python3-dbus or python3-gi missing (scripts/setup installs them)" >&2; exit 1; }
own_display previewer-refused
window_manager --config-file /dev/null
own_session_bus

calls="$work/previewer-calls"
: >"$calls"
/usr/bin/python3 "$tests/../../kvn-platform/tests/mocks/dbus_mock.py" previewer --mode refuse --calls "$calls" \
  >"$work/previewer.out" 2>&1 &
started_pids+=("$!")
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
no_builtin() { [ -z "$(xdotool search --onlyvisible --name '^Vorschau: ' 2>/dev/null)" ]; }
asked() { [ "$(grep -c "^v2 ShowFile file://$menu_folder/$1 " "$calls")" -ge "$2" ]; }

press Down space
wait_until asked Anton.txt 1 || fail "Space did not ask the previewer: $(cat "$calls")"
wait_until previewing Anton.txt || fail "the previewer refused Anton.txt and no preview showed"
press space
wait_until no_builtin || fail "Space did not close the built-in preview"
press space
wait_until asked Anton.txt 2 || fail "the next Space did not ask the previewer again: $(cat "$calls")"
wait_until previewing Anton.txt || fail "the previewer refused Anton.txt again and no preview showed"
grep -q '^Vorschau über GNOME Sushi: org.freedesktop.DBus.Error.ServiceUnknown' "$log" \
  || fail "the refusal was not logged"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
