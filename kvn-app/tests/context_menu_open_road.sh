#!/usr/bin/env bash
# "Öffnen" in an entry's own menu opens the entry as a double click does: a folder opens with
# the desktop's program for folders (showing it as the next level is no opening: it is shown
# already once the row is selected), a file opens once with its application.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display context-menu-open
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The desktop's programs for folders and for text files: a recorder that writes its arguments,
# one file per start.
record_opens inode/directory text/plain

m="$work/menu"
mkdir -p "$m/Ordner"
: >"$m/Ordner/Innen.txt"
printf 'x\n' >"$m/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

starts() { ls "$records" | wc -l; }
starts_at_least() { [ "$(starts)" -ge "$1" ]; }
starts_are() { [ "$(starts)" -eq "$1" ]; }
started_with() { cat "$records/$(ls "$records" | sort | sed -n "${1}p")" 2>/dev/null; }
# Chooses "Öffnen", the first entry of the row's own menu (opened by a right click), and waits
# for the recorder's next start.
open_from_its_menu() {
  [ -n "$(menu_window)" ] || { second_start; wait_menu shown || report; focus_menu; }
  local point next=$(($(starts) + 1))
  point=$(row_point "$1")
  # shellcheck disable=SC2086
  xdotool mousemove --window "$win" $point click 3
  wait_until one_popup || { fail "a right click opened no menu on $1"; return 1; }
  wait_popup_keys "the menu of $1" || return 1
  xdotool key --delay 100 Down Return
  wait_until starts_at_least "$next" || { fail "\"Öffnen\" on $1 opened nothing"; return 1; }
  [ "$(started_with "$next")" = "$m/$1" ] || fail "\"Öffnen\" on $1 opened $(started_with "$next")"
}

start_with_menu '^\[vorwärmen\] '
open_from_its_menu Ordner
open_from_its_menu Brief.txt
# Each opened once, not once more by the second half of the double click.
holds_for 2 starts_are 2 || fail "two entries opened by \"Öffnen\" started $(starts) programs"

kill -TERM "$pid"
wait_for_end
report
