#!/usr/bin/env bash
# Entries dragged inside the menu onto a folder on another file system, and moved. While their
# own folder may only be read, the copy arrives and the source stays: the notice says it was
# copied, not that nothing arrived, and Ctrl+Z takes the copy back, leaving the source; beside
# an entry of its name there, the copy under the next number, or in its place when replacing
# (told, with nothing to take back). Once the folder may be written, the move goes through; a
# new file put in place of the arrived one since is left by Ctrl+Z.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
need_rights_bound
other_file_system_folder
own_display drop-kept-source
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

q="$other_folder/Quelle"
z="$work/Ziel"
mkdir -p "$q" "$z"
printf 'a\n' >"$q/Akte.txt"
printf 'b\n' >"$q/Brief.txt"
ln -s "$z" "$q/Ziel"
chmod 555 "$q"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\ndrop_action = "move"\n' \
  "$q" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_bound_by_rights
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
press() { xdotool key --delay 80 "$@"; }
labels() { read_out | tr '\t\n' ' |'; }
reads() { read_out | grep -qF -- "$1"; }
rows_are() { [ "$(row_lines | wc -l)" = "$1" ]; }
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
# Drags text row FROM of level 0 onto the middle of row TO, as a hand would, and takes the
# question's default answer (the move, as drop_action asks), with "Ersetzen" for the name
# taken when a third word says replace.
drag_onto() {
  local from_y to_y step
  from_y=$(row_lines | sed -n "$1p")
  to_y=$(row_lines | sed -n "$2p")
  xdotool mousemove --window "$win" 40 "$from_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$win" 40 $((from_y - step * (from_y - to_y) / 8))
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
  wait_until dialog_shown || { fail "dragging row $1 onto the folder row did not ask"; report; }
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  if [ "${3:-}" = replace ]; then
    press Tab Down
    /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" Verschieben || fail "no move button to press"
    return
  fi
  press Return
}

# Folders first: Ziel, Akte.txt, Brief.txt.
wait_until rows_are 3 || { fail "level 0 shows $(row_lines | wc -l) rows, 3 expected"; report; }
drag_onto 2 1
wait_until test -f "$z/Akte.txt" || { fail "the drop did not copy Akte.txt into Ziel: $(ls "$z" | tr '\n' ' ')"; report; }
[ -f "$q/Akte.txt" ] || fail "the source that could not be deleted is gone"
said() { read_out | grep -oE "„$1“ nach „Ziel“ kopiert|[0-9]+ Eintr[^ ]* nicht abgelegt[^	]*" | head -n1; }
wait_until prints said Akte.txt || fail "no notice after the drop: $(labels)"
[ "$(said Akte.txt)" = "„Akte.txt“ nach „Ziel“ kopiert" ] || fail "the notice does not say Akte.txt was copied: $(said Akte.txt)"
focus_menu
press ctrl+z
wait_until test ! -e "$z/Akte.txt" || fail "Ctrl+Z did not take the copy back: $(ls "$z" | tr '\n' ' ')"
[ -f "$q/Akte.txt" ] || fail "Ctrl+Z took the source too"

# With the name taken there and both kept, the copy is the one under the next number: Ctrl+Z
# takes that back and leaves the entry that was there.
printf 'alt\n' >"$z/Akte.txt"
focus_menu
drag_onto 2 1
wait_until test -f "$z/Akte 2.txt" || { fail "keeping both did not copy Akte.txt as Akte 2.txt: $(ls "$z" | tr '\n' ' ')"; report; }
wait_until prints said "Akte 2.txt" || fail "no notice after the drop with both kept: $(labels)"
[ "$(said "Akte 2.txt")" = "„Akte 2.txt“ nach „Ziel“ kopiert" ] ||
  fail "the notice does not say Akte 2.txt was copied: $(said "Akte 2.txt")"
focus_menu
press ctrl+z
wait_until test ! -e "$z/Akte 2.txt" || fail "Ctrl+Z did not take Akte 2.txt back: $(ls "$z" | tr '\n' ' ')"
[ "$(cat "$z/Akte.txt")" = alt ] || fail "Ctrl+Z took the entry that was there before"

# Replacing the entry of its name there, the copy takes its place and the source stays: the
# notice says it was copied, with nothing to take back, as a replacement never is.
printf 'alt\n' >"$z/Akte.txt"
focus_menu
drag_onto 2 1 replace
holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }
wait_until holds "$z/Akte.txt" a || { fail "replacing did not copy Akte.txt over the old one"; report; }
[ -f "$q/Akte.txt" ] || fail "the source that could not be deleted is gone after replacing"
notice() { read_out | grep -oE "„Akte.txt“ nach „Ziel“ kopiert[^	]*|[0-9]+ Eintr[^ ]* nicht abgelegt[^	]*" | head -n1; }
wait_until prints notice || fail "no notice after replacing: $(labels)"
[ "$(notice)" = "„Akte.txt“ nach „Ziel“ kopiert" ] || fail "the notice after replacing does not say Akte.txt was copied: $(notice)"
rm "$z/Akte.txt"

# Across file systems the move's undo knows the copy that arrived, not only its name.
chmod 755 "$q"
focus_menu
drag_onto 3 1
wait_until test ! -e "$q/Brief.txt" || { fail "the drop did not move Brief.txt: $(ls "$q" | tr '\n' ' ')"; report; }
wait_until reads "„Brief.txt“ nach „Ziel“ verschoben" || fail "no notice of the move: $(labels)"
rm "$z/Brief.txt"
printf 'neu\n' >"$z/Brief.txt"
focus_menu
press ctrl+z
wait_until reads "Inzwischen geändert, nicht zurückgenommen" || fail "Ctrl+Z over a new file under the moved name says nothing: $(labels)"
[ "$(cat "$z/Brief.txt" 2>/dev/null)" = neu ] || fail "Ctrl+Z of the move took the new file under its name"
[ ! -e "$q/Brief.txt" ] || fail "Ctrl+Z moved the new file back as Brief.txt"

kill -TERM "$pid"
wait_for_end
report
