#!/usr/bin/env bash
# Typing the name of a folder, with the real program: the folder, selected as the first hit,
# opens as the next level after the open delay, as a folder the keys move to does; and a
# longer text whose first hit is a file closes that level again. With and without the search
# through the sub-folders, whose hits come from a worker.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display search-first-folder
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

hits() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | tr '\n' '|'; }
hit_shown() { row_states "$1" >/dev/null; }

for below in false true; do
  m="$work/menu-$below"
  mkdir -p "$m/Reisen"
  printf 'x\n' >"$m/Rabe.txt"
  printf 'x\n' >"$m/Reiseplan.txt"
  printf 'x\n' >"$m/Reisen/Oase.txt"
  printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = %s\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
    "$m" "$below" >"$config"
  rm -f "$log"
  start_with_menu '^\[preload\] '

  xdotool type --delay 80 reisen
  wait_until row_selected Reisen || fail "$below: typing reisen did not select the folder: $(hits)"
  wait_until hit_shown Oase.txt || fail "$below: the folder found by typing did not open as the next level: $(hits)"
  xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 80 reisep
  wait_until row_selected Reiseplan.txt || fail "$below: typing reisep did not select the file: $(hits)"
  wait_until eval '! hit_shown Oase.txt' || fail "$below: the folder's level stayed open beside the file hit: $(hits)"

  kill -TERM "$pid"
  wait_for_end
done
report
