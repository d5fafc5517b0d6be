#!/usr/bin/env bash
# A folder whose name ends like a file's (Notizen.txt, as vue.js or socket.io do) opens with the
# desktop's program for folders, not with the program of the file type its name suggests: Return
# on its row and Ctrl+O in its own level both reach the folder program, and a folder named like a
# launcher (Werkzeug.desktop) is opened, not refused as a broken launcher. Return on a real text
# file still starts the text program.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display dotted-folder-open
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# Folders go to one recorder, text files to another, each writing its arguments.
record_opens inode/directory
texts="$work/texts"
mkdir -p "$texts"
default_text_opener "$work/bin/recorder" "$texts"

m="$work/menu"
mkdir -p "$m/Notizen.txt" "$m/Werkzeug.desktop"
: >"$m/Notizen.txt/Innen.txt"
printf 'x\n' >"$m/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

count() { ls "$1" | wc -l; }
holds() { [ "$(count "$1")" -ge "$2" ]; }
# A program started or the opening failed (so a wrong route fails at once, not after the wait).
settled() { holds "$records" "$1" || holds "$texts" 1 || grep -q '^Öffnen fehlgeschlagen' "$log"; }
at() { cat "$1/$(ls "$1" | sort | sed -n "${2}p")" 2>/dev/null; }
# After the key, the n-th start of the folder program opened the folder; no text program ran.
folder_opened() {
  if ! wait_until settled "$1" || ! holds "$records" "$1"; then
    fail "$3 opened no folder (the text program got: $(cat "$texts"/* 2>/dev/null | tr '\n' ' ')) $(grep '^Öffnen fehlgeschlagen' "$log")"
    return 1
  fi
  [ "$(at "$records" "$1")" = "$2" ] || fail "$3 opened $(at "$records" "$1")"
  [ "$(count "$texts")" -eq 0 ] || fail "$3 started the text program with: $(cat "$texts"/* | tr '\n' ' ')"
}

start_with_menu '^\[vorwärmen\] '
select_row Notizen.txt
xdotool key --window "$win" Return
folder_opened 1 "$m/Notizen.txt" "Return on the folder Notizen.txt"

[ -n "$(menu_window)" ] || { second_start; wait_menu shown || report; focus_menu; }
select_row Notizen.txt
xdotool key --window "$win" Right
wait_until read_out_has "list item	Innen.txt	" || fail "the folder's level did not open"
xdotool key --window "$win" ctrl+o
folder_opened 2 "$m/Notizen.txt" "Ctrl+O in the level of Notizen.txt"

[ -n "$(menu_window)" ] || { second_start; wait_menu shown || report; focus_menu; }
xdotool key --window "$win" Left
select_row Werkzeug
xdotool key --window "$win" Return
folder_opened 3 "$m/Werkzeug.desktop" "Return on the folder Werkzeug.desktop"

[ -n "$(menu_window)" ] || { second_start; wait_menu shown || report; focus_menu; }
select_row Brief.txt
xdotool key --window "$win" Return
wait_until holds "$texts" 1 || fail "Return on Brief.txt started no text program"
[ "$(at "$texts" 1)" = "$m/Brief.txt" ] || fail "the text program got: $(at "$texts" 1)"

kill -TERM "$pid"
wait_for_end
report
