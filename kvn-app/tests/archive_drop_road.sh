#!/usr/bin/env bash
# Files dragged from another program onto an open level of a ZIP archive, with the real
# program: nothing can be stored there, so the menu refuses the drop on its way in and the
# program dragging from keeps its file, also when it moves; the same drop on the menu's own
# folder beside it is taken and moves the file. A menu whose folder is an archive refuses it too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display archive-drop
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
src="$work/quelle"
mkdir -p "$m/Ordner" "$src"
printf 'f\n' >"$src/Fremd.txt"
/usr/bin/python3 - "$m/Archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("Unter/tief.txt", "tief\n")
    z.writestr("innen.txt", "aus dem Archiv\n")
PY
printf 'f\n' >"$src/Zweit.txt"
cat >"$config" <<TOML
root = "$m"
language = "de"
hide_file_extensions = false
drop_action = "move"
ask_on_file_drop = false
close_delay_ms = 600000
close_on_focus_lost = false
other_roots = [{ path = "$m/Archiv.zip", hotkey = "control+shift+Digit2" }]
TOML

start_with_menu '^Hotkey: +control\+shift\+Digit2$'
press() { xdotool key --delay 80 "$@"; }
members() { /usr/bin/python3 -c 'import sys, zipfile; print(" ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$m/Archiv.zip"; }
drag_in() {  # x y path
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" "$1" "$2" "$3" --action=move >"$work/xdnd.out" 2>&1
}

press Down Down
wait_until row_selected Archiv.zip || fail "Down Down did not select Archiv.zip"
press Right
wait_until row_selected Unter || fail "Right did not open the archive on Unter"
before=$(members)

# shellcheck disable=SC2046
if drag_in $(row_point innen.txt) "$src/Fremd.txt"; then
  fail "the drop into the archive was taken: $(tr '\n' ' ' <"$work/xdnd.out")"
fi
grep -qx 'not accepted' "$work/xdnd.out" || fail "the drop into the archive: $(cat "$work/xdnd.out")"
[ -f "$src/Fremd.txt" ] || fail "the file dropped into the archive is gone from where it was"
[ "$(members)" = "$before" ] || fail "the archive changed: $(members)"
need_menu "after the drop into the archive"

# Beside it, on the menu's own folder, the same drop moves the file.
# shellcheck disable=SC2046
drag_in $(row_point Archiv.zip) "$src/Fremd.txt" || fail "the drop on the menu's folder: $(cat "$work/xdnd.out")"
wait_until test -f "$m/Fremd.txt" || fail "the drop on the menu's folder moved nothing: $(ls "$m" | tr '\n' ' ')"
wait_until test ! -e "$src/Fremd.txt" || fail "the moved file stayed where it was"

xdotool key ctrl+shift+2
wait_until prints_nothing box "list item" Ordner || fail "the archive's own menu did not show"
# shellcheck disable=SC2046
if drag_in $(row_point innen.txt) "$src/Zweit.txt"; then
  fail "the drop on the archive's own menu was taken: $(tr '\n' ' ' <"$work/xdnd.out")"
fi
[ -f "$src/Zweit.txt" ] || fail "the file dropped on the archive's own menu is gone from where it was"
[ "$(members)" = "$before" ] || fail "the archive changed: $(members)"

kill -TERM "$pid"
wait_for_end
report
