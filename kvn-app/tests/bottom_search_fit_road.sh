#!/usr/bin/env bash
# A search with the search line at the bottom, with the real program: a level whose every entry
# is a hit keeps showing them all as they were, full width and above the search line, instead
# of a scroll bar coming up beside them (the level grows by the search line, which took 2 px
# more than that) and the names cut short. In a sub-folder of one and of three files.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display bottom-search-fit
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Eins" "$m/Drei"
printf 'x\n' >"$m/Eins/Tief unten.txt"
for name in "Tief eins.txt" "Tief zwei.txt" "Tief drei.txt"; do printf 'x\n' >"$m/Drei/$name"; done
printf 'x\n' >"$m/Apfel.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_bar_position = "bottom"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[preload\] '

# The bottom of a box "x y width height".
bottom_of() { awk '{print $2 + $4}' <<<"$1"; }
width_of() { awk '{print $3}' <<<"$1"; }
# Whether hit $1 is as wide as it was before the search ($2) and ends above the search line;
# with a third argument, says how it is not.
hit_fits() {
  local now field
  now=$(box "list item" "$1")
  field=$(box label "Suche: tief")
  if [ -z "$now" ] || [ -z "$field" ]; then
    ${3:+echo "is not shown ($now) or no search line ($field)"}
    return 1
  fi
  if [ "$(width_of "$now")" != "$(width_of "$2")" ]; then
    ${3:+echo "is $(width_of "$now") px wide beside a scroll bar, was $(width_of "$2") px before the search"}
    return 1
  fi
  if [ "$(bottom_of "$now")" -gt "$(awk '{print $2}' <<<"$field")" ]; then
    ${3:+echo "($now) runs into the search line ($field)"}
    return 1
  fi
}

for folder in Eins Drei; do
  names=()
  for file in "$m/$folder"/*; do names+=("$(basename "$file")"); done
  select_row "$folder" || continue
  xdotool key --window "$win" Right
  wait_until prints box "list item" "${names[0]}" || { fail "$folder: the folder did not open"; continue; }
  declare -A before=()
  for name in "${names[@]}"; do before[$name]=$(box "list item" "$name"); done

  xdotool type --delay 80 tief
  wait_until prints box label "Suche: tief" || { fail "$folder: no search line for tief"; continue; }
  wait_until row_selected "${names[0]}" || fail "$folder: the first hit was not selected"
  for name in "${names[@]}"; do
    wait_seconds=15 wait_until hit_fits "$name" "${before[$name]}" || fail "$folder: the hit $name $(hit_fits "$name" "${before[$name]}" -v)"
  done
  unset before
  xdotool key --window "$win" Escape Left
done

kill -TERM "$pid"
wait_for_end
report
