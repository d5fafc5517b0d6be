#!/usr/bin/env bash
# Return in the menu opens the selected folder itself, and with no row selected the level's own
# folder, with the desktop's program for folders, as a double click does: the file manager on
# the bus is not asked to show the folder selected in its parent (which opens the parent), and
# without such a service the parent is not opened instead.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display return-opens-folder
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The desktop's file manager service, writing down every item it is asked to show.
shown="$work/shown"
/usr/bin/python3 "$tests/../../kvn-platform/tests/mocks/dbus_mock.py" filemanager --mode answer --calls "$shown" \
  >"$work/file-manager.out" 2>&1 &
started_pids+=("$!")
wait_until grep -q ready "$work/file-manager.out" ||
  { fail "the file manager stand-in did not start: $(cat "$work/file-manager.out")"; report; }

# The desktop's program for folders: a recorder that writes its arguments, one file per start.
record_opens inode/directory

m="$work/menu"
mkdir -p "$m/Ordner"
: >"$m/Ordner/Innen.txt"
: >"$m/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

opened() { [ "$(ls "$records" | wc -l)" -ge "$1" ]; }
opened_at() { cat "$records/$(ls "$records" | sort | sed -n "${1}p")" 2>/dev/null; }
asked_to_show() { cat "$shown" 2>/dev/null | tr '\n' ' '; }
# Return, then the folder the n-th start of the recorder opened.
return_opens() {
  xdotool key --window "$win" Return
  if ! wait_until opened "$1"; then
    fail "$2 opened nothing (the file manager was asked to show: $(asked_to_show))"
    return 1
  fi
  [ "$(opened_at "$1")" = "$3" ] || fail "$2 opened $(opened_at "$1"), not $3"
}

start_with_menu '^\[vorwärmen\] '
if row_selected Ordner || row_selected Brief.txt; then fail "a row is selected in the menu just shown"; fi
return_opens 1 "Return with no row selected" "$m"

[ -n "$(menu_window)" ] || { second_start; wait_menu shown || report; focus_menu; }
select_row Ordner
return_opens 2 "Return on the folder Ordner" "$m/Ordner"

[ -s "$shown" ] && fail "the file manager was asked to show items instead: $(asked_to_show)"
kill -TERM "$pid"
wait_for_end
report
