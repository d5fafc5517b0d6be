#!/usr/bin/env bash
# A ZIP archive reached through a symbolic link in the menu, with the real program, while the
# archive it leads to is packed anew from outside: the levels of the link, and of a folder
# inside it, list the new members, for an archive in the menu folder and one elsewhere; the
# menu opened again after a packing while it was closed lists them too, not the archive as it
# was when first read. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display archive-link-repacked
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
elsewhere="$work/Downloads"
mkdir -p "$m/Daten" "$elsewhere"
pack() {  # the archive $1 of the members named, written beside it and renamed in as packers do
  local to="$1"
  shift
  /usr/bin/python3 - "$to.neu" "$@" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name in sys.argv[2:]:
        z.writestr(name, name)
PY
  mv "$to.neu" "$to"
}
pack "$m/Daten/Archiv.zip" ordner/eins.txt oben.txt
pack "$elsewhere/Fremd.zip" ordner/eins.txt oben.txt
ln -s Daten/Archiv.zip "$m/Innen.zip"
ln -s "$elsewhere/Fremd.zip" "$m/Aussen.zip"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
# Opens the link's archive and its folder: the two levels beside the menu's own.
open_link() {
  select_row "$1"
  press Right
  wait_until row_selected ordner || fail "Right did not open $1 on ordner"
  press Right
  wait_until row_selected eins.txt || fail "Right did not open ordner of $1 on eins.txt"
}
wait_until rows_are 'Daten|Aussen.zip|Innen.zip|' || fail "the menu shows $(rows)"

for link in Innen.zip Aussen.zip; do
  target="$m/Daten/Archiv.zip"
  [ "$link" = Aussen.zip ] && target="$elsewhere/Fremd.zip"
  open_link "$link"
  wait_until rows_are "Daten|Aussen.zip|Innen.zip|ordner|oben.txt|eins.txt|" || fail "$link opens with $(rows)"
  pack "$target" ordner/eins.txt ordner/zwei.txt oben.txt neu.txt
  wait_seconds=20 wait_until rows_are "Daten|Aussen.zip|Innen.zip|ordner|neu.txt|oben.txt|eins.txt|zwei.txt|" ||
    fail "the archive $link leads to packed anew leaves its levels with $(rows)"

  # Packed anew while the menu is closed: opened again, the link lists what the archive holds.
  press Escape Escape Escape
  wait_menu hidden "Escape on the levels of $link"
  pack "$target" ordner/drei.txt oben.txt
  second_start
  wait_menu shown || report
  focus_menu
  select_row "$link"
  press Right
  wait_until row_selected ordner || fail "Right did not open $link again"
  wait_seconds=20 wait_until rows_are "Daten|Aussen.zip|Innen.zip|ordner|oben.txt|drei.txt|" ||
    fail "the archive $link leads to packed anew while the menu was closed shows $(rows)"
  press Escape Escape Escape
  wait_menu hidden "Escape after $link"
  second_start
  wait_menu shown || report
  focus_menu
done

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
