#!/usr/bin/env bash
# Folders reached through a symbolic link in the menu folder follow changes from outside with
# the real program, as a real sub-folder does: a link to a folder elsewhere and a link to a
# folder inside the menu folder, each while its level is open and at its next opening after
# the menu was closed; a link back to the menu folder itself is opened without harm; a link
# pointed at another folder from outside follows its new folder, open or closed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display linked
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Echt" "$work/ziel" "$work/anders" "$work/drittes"
printf 'a\n' >"$work/anders/anders.txt"
printf 'd\n' >"$work/drittes/drittes.txt"
printf 'a\n' >"$m/Anton.txt"
printf 'e\n' >"$m/Echt/erst.txt"
ln -s "$work/ziel" "$m/Verlinkt"
ln -s "$m/Echt" "$m/Innen"
ln -s "$m" "$m/Selbst"
ln -s "$work/ziel" "$m/Umgelenkt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
shows() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | grep -qxF -- "$1"; }
# In two levels at once: level 0 and the level of a link back to the menu folder.
shows_twice() { [ "$(read_out | awk -F'\t' '$1 == "list item" {print $2}' | grep -cxF -- "$1")" -ge 2 ]; }
# Any element's text: an entry, or the mark of an empty level.
reads() { read_out | awk -F'\t' '{print $2}' | grep -qxF -- "$1"; }
# Opens the level of a row of level 0 and waits until it shows the given text.
open_level() {
  press Home
  local tries
  for tries in 1 2 3 4 5 6; do row_selected "$1" && break; press Down; done
  row_selected "$1" || { fail "no row $1: $(rows)"; return 1; }
  press Right
  wait_until reads "$2" || { fail "the level of $1 does not show $2: $(rows)"; return 1; }
}
reopen_menu() {
  press Escape Escape Escape
  wait_menu hidden
  second_start
  wait_menu shown || report
  focus_menu
}

# Each section starts from a fresh opening and stops at its first failure.
# A link to a folder outside the menu folder.
link_elsewhere() {
  open_level Verlinkt "(leer)" || return
  printf 'n\n' >"$work/ziel/neu.txt"
  wait_until shows neu.txt || { fail "the open level of a link to a folder elsewhere does not show a new file: $(rows)"; return; }
  reopen_menu
  printf 'n\n' >"$work/ziel/später.txt"
  open_level Verlinkt neu.txt || return
  wait_until shows später.txt || fail "a link's level opened again does not show a file added while it was closed: $(rows)"
}
# A link to a folder inside the menu folder, opened through the link.
link_inside() {
  open_level Innen erst.txt || return
  printf 'n\n' >"$m/Echt/innen-neu.txt"
  wait_until shows innen-neu.txt || { fail "the open level of a link to a folder inside the menu does not show a new file: $(rows)"; return; }
  reopen_menu
  printf 'n\n' >"$m/Echt/innen-später.txt"
  open_level Innen innen-neu.txt || return
  wait_until shows innen-später.txt || fail "a link's level inside the menu opened again misses a file added meanwhile: $(rows)"
}
# A link back to the menu folder: its level shows the menu folder, and the program goes on.
link_to_itself() {
  open_level Selbst Anton.txt || return
  wait_until shows_twice Anton.txt || { fail "the level of a link to the menu folder itself is not its listing: $(rows)"; return; }
  printf 'n\n' >"$m/Kreis.txt"
  wait_until shows_twice Kreis.txt || fail "the level of a link to the menu folder itself does not show a new file: $(rows)"
}
# A link put to another folder elsewhere by a rename over it, as tools replace a link at once:
# while its level is open, and while it is closed.
point_link() {
  ln -s "$1" "$m/.neu"
  mv -T "$m/.neu" "$m/Umgelenkt"
}
link_pointed_elsewhere() {
  open_level Umgelenkt neu.txt || return
  point_link "$work/anders"
  wait_until shows anders.txt || { fail "the open level of a link pointed elsewhere does not show its new folder: $(rows)"; return; }
  printf 'n\n' >"$work/anders/dazu.txt"
  wait_until shows dazu.txt || { fail "the open level of a link pointed elsewhere does not show a new file there: $(rows)"; return; }
  reopen_menu
  point_link "$work/drittes"
  open_level Umgelenkt drittes.txt || return
  printf 'n\n' >"$work/drittes/dazu.txt"
  wait_until shows dazu.txt || fail "the level of a link pointed elsewhere while closed does not show a new file there: $(rows)"
}
link_elsewhere
reopen_menu
link_pointed_elsewhere
reopen_menu
link_inside
reopen_menu
link_to_itself
kill -0 "$pid" 2>/dev/null || fail "the program ended after opening a link to its own menu folder"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
