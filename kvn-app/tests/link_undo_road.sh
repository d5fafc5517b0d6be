#!/usr/bin/env bash
# Symbolic links with a relative target, moved to the trash in the live menu and brought back
# with Ctrl+Z: Delete twice trashes the link, never what it points to, and the undo puts the
# link back as it was, pointing where it pointed, not into the trash it came from. A link to a
# file and a link to a folder. A link moved with Ctrl+X and Ctrl+V into another folder and
# brought back with Ctrl+Z has its relative target again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display link-undo
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Akten" "$m/Ziel"
printf 'z\n' >"$m/Ziel/da.txt"
printf 'b\n' >"$m/Brief.txt"
printf 'r\n' >"$m/Akten/Rechnung.txt"
ln -s Brief.txt "$m/Zum Brief.txt"
ln -s Akten "$m/Zu den Akten"
ln -s Rechnung.txt "$m/Akten/Zur Rechnung"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
files() { ls -l "$m" | tr '\n' '|'; }
link_is() { [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ]; }
select_row() {
  press Home
  local tries
  for tries in 1 2 3 4 5 6; do row_selected "$1" && return 0; press Down; done
  fail "no row $1"
  return 1
}

# Each link, its target text and what it points to.
for link in "Zum Brief.txt|Brief.txt|$m/Brief.txt" "Zu den Akten|Akten|$m/Akten/Rechnung.txt"; do
  IFS='|' read -r name target kept <<<"$link"
  select_row "$name" || continue
  press Delete Delete
  wait_until test ! -L "$m/$name" || { fail "Delete twice did not trash the link $name: $(files)"; continue; }
  [ -f "$kept" ] || fail "trashing the link $name took $kept with it"
  press ctrl+z
  wait_until test -L "$m/$name" || { fail "Ctrl+Z did not bring the link $name back: $(files)"; continue; }
  link_is "$m/$name" "$target" || fail "the link $name came back pointing to $(readlink "$m/$name"), not $target"
  [ -e "$m/$name" ] || fail "the link $name came back broken"
done

# The move makes the target absolute, so that the link still points at Rechnung.txt in Ziel;
# the way back gives it its own text again.
a="$m/Akten"
if select_row Akten; then
  press Right
  wait_until row_selected "Rechnung.txt" || wait_until row_selected "Zur Rechnung" || fail "Right did not open Akten"
  select_row "Zur Rechnung"
  press ctrl+x
  wait_until clipboard_has text/uri-list || fail "Ctrl+X put no file on the clipboard"
  press Left
  select_row Ziel
  press Right
  wait_until row_selected da.txt || fail "Right did not open Ziel on da.txt"
  press ctrl+v
  wait_until test -L "$m/Ziel/Zur Rechnung" || fail "Ctrl+V did not move the link into Ziel: $(ls "$m/Ziel" | tr '\n' '|')"
  press ctrl+z
  wait_until test -L "$a/Zur Rechnung" || fail "Ctrl+Z did not move the link back: $(ls -l "$a" | tr '\n' '|')"
  link_is "$a/Zur Rechnung" Rechnung.txt || fail "the moved link came back pointing to $(readlink "$a/Zur Rechnung"), not Rechnung.txt"
fi

kill -TERM "$pid"
wait_for_end
report
