#!/usr/bin/env bash
# Entries moved into another folder in the live menu (Ctrl+X, Ctrl+V) in a menu sorted by use:
# a file keeps its use count and a folder the order its entries were dragged into, under their
# new places as a rename keeps them, and Ctrl+Z brings them back to the old places.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xclip dbus-daemon
own_display move-keeps-order
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Archiv" "$m/Projekte"
for name in Alt.txt Brief.txt; do printf 'x\n' >"$m/Archiv/$name"; done
for name in Anna Bert Carl; do printf 'x\n' >"$m/Projekte/$name"; done
printf 'x\n' >"$m/Zettel.txt"
printf 'root = "%s"\nlanguage = "de"\nsort = "usage"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
orders="$XDG_CONFIG_HOME/korvelin/reihenfolge.toml"
counts="$XDG_CONFIG_HOME/korvelin/haeufigkeit.toml"
printf '"%s/Projekte" = ["Carl", "Anna", "Bert"]\n' "$m" >"$orders"
printf '"%s/Archiv/Alt.txt" = 1\n"%s/Zettel.txt" = 3\n' "$m" "$m" >"$counts"

press() { xdotool key --window "$win" --delay 80 "$@"; }
# Moves the keyboard in level 0 from its top down to the named row.
select_named() {
  press Home
  local tries
  for tries in 1 2 3 4; do row_selected "$1" && return 0; press Down; done
  fail "no row $1: $(rows)"
  return 1
}
counted() { grep -qxF "\"$1\" = $2" "$counts"; }
ordered() { tr -d ' \n' <"$orders" | grep -qF "\"$1\"=[$2,]"; }
# The named entry of level 0 cut and pasted into Archiv.
move_into_archiv() {
  select_named "$1"
  press ctrl+x
  select_named Archiv
  press Right
  wait_until row_selected Alt.txt || fail "Right did not open Archiv on Alt.txt: $(rows)"
  press ctrl+v
  wait_until test -e "$m/Archiv/$1" || { fail "Ctrl+V did not move $1: $(ls -R "$m")"; report; }
}

start_with_menu
wait_until rows_are 'Zettel.txt|Archiv|Projekte|' || { fail "the menu shows $(rows)"; report; }

move_into_archiv Zettel.txt
wait_until counted "$m/Archiv/Zettel.txt" 3 || fail "the moved file lost its count: $(tr '\n' ' ' <"$counts")"
wait_until rows_are 'Archiv|Projekte|Zettel.txt|Alt.txt|Brief.txt|' ||
  fail "after the move the menu shows $(rows)"
press ctrl+z
wait_until test -e "$m/Zettel.txt" || { fail "Ctrl+Z did not move the file back"; report; }
wait_until counted "$m/Zettel.txt" 3 || fail "the count did not come back with the file: $(tr '\n' ' ' <"$counts")"
grep -qF "$m/Archiv/Zettel.txt" "$counts" && fail "the count stays at the file's place in Archiv"

press Left
move_into_archiv Projekte
wait_until ordered "$m/Archiv/Projekte" '"Carl","Anna","Bert"' ||
  fail "the moved folder lost its order: $(tr -d '\n' <"$orders")"
press Escape Escape Escape
wait_menu hidden "after Escape"
second_start
wait_menu shown || report
focus_menu
select_named Archiv
press Right
wait_until row_selected Alt.txt || fail "Right did not open Archiv on Alt.txt: $(rows)"
press Down
wait_until row_selected Projekte || fail "Down did not select Projekte: $(rows)"
press Right
wait_until rows_are 'Zettel.txt|Archiv|Alt.txt|Projekte|Brief.txt|Carl|Anna|Bert|' ||
  fail "the moved folder shows $(rows)"
press ctrl+z
wait_until test -d "$m/Projekte" || { fail "Ctrl+Z did not move the folder back"; report; }
wait_until ordered "$m/Projekte" '"Carl","Anna","Bert"' ||
  fail "the order did not come back with the folder: $(tr -d '\n' <"$orders")"

kill -TERM "$pid"
wait_for_end
report
