#!/usr/bin/env bash
# A previewed log rewritten twice while the preview still reads the first rewrite, with the real
# program: the drive holds that read until the menu lists the second one, and the preview then
# shows the file as the second rewrite left it, with its size. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
need_fuse
own_display preview-rewritten-while-read
window_manager
own_session_bus
own_accessibility_bus

# Its files can be written; reading waits while the gate file exists.
drive="$work/drive"
gate="$work/gate"
mkdir -p "$drive"
seq -f 'Zeile %g' 1 400 >"$work/protokoll.log"
start_blocking_drive "$drive" "$gate" written "protokoll.log=$work/protokoll.log"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$drive" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
f="$drive/protokoll.log"

select_row protokoll.log
press space
wait_until previewing protokoll.log || { fail "no preview of protokoll.log"; report; }
wait_until shows_from Zeile 1 || fail "the preview does not start at the first line"
wait_until size_shown '3,8 KB' || fail "the preview does not show the log's size"

touch "$gate"
seq -f 'Zeile %g' 1 500 >"$f"
wait_until test -e "$gate.waits" || fail "the rewritten log was not read again"
# The second rewrite, and a file made after it: once the menu lists that file, it has listed
# the log's new time too, while the preview's read still waits.
seq -f 'Zeile %g' 1 600 >"$f"
: >"$drive/neu.txt"
wait_until listed neu.txt || fail "the menu does not list the file made after the rewrite"
rm -f "$gate"
wait_until size_shown '5,8 KB' ||
  fail "the log rewritten while its preview read it was not read again (it shows $(read_out | grep -oE '[0-9,]+ KB' | tr '\n' ' '))"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
