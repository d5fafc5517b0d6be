#!/usr/bin/env bash
# Renaming a search hit with the real program while a file appears in the searched folder: the
# rename box stays with the name typed so far and Return renames the file to the whole name,
# instead of the box vanishing when the sub-folder search runs again and renaming the file to
# the half-typed name. With and without the search through the sub-folders, whose hits come
# from a worker.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-searched
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

hits() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | tr '\n' '|'; }
hit_shown() { row_states "$1" >/dev/null; }
rename_box_holds() { read_out | grep -qxF "$(printf 'text\t%s\t%s' "$1" "$1")"; }

for below in true false; do
  m="$work/menu-$below"
  mkdir -p "$m/Unterordner"
  printf 'x\n' >"$m/Berta.txt"
  printf 'x\n' >"$m/Unterordner/Bernd.txt"
  printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = %s\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
    "$m" "$below" >"$config"
  rm -f "$log"
  start_with_menu '^\[preload\] '

  xdotool type --delay 80 ber
  wait_until row_selected Berta.txt || fail "$below: typing ber selected no hit: $(hits)"
  xdotool key F2
  wait_until rename_box_holds Berta.txt || fail "$below: F2 opened no rename box on the hit"
  # The name without its extension is selected: the typed text replaces it.
  xdotool type --delay 80 Bert
  wait_until rename_box_holds Bert.txt || fail "$below: the rename box did not take the typed name"
  printf 'x\n' >"$m/Bernhard.txt"
  wait_until hit_shown Bernhard.txt || fail "$below: the new file is no hit: $(hits)"
  rename_box_holds Bert.txt || fail "$below: the rename box went when a file appeared in the searched folder"
  xdotool type --delay 80 old
  xdotool key Return
  wait_until test -f "$m/Bertold.txt" ||
    fail "$below: Return did not rename the hit to the whole name: $(ls "$m" | tr '\n' '|')"
  [ ! -e "$m/Bert.txt" ] || fail "$below: the hit was renamed to the half-typed name"

  kill -TERM "$pid"
  wait_for_end
done
report
