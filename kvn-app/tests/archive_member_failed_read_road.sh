#!/usr/bin/env bash
# Return on a member of a ZIP archive on a share that goes away in the middle of the read, with
# the real program: the unpack fails, the archive itself is to be opened instead, and the look
# for that archive on the share, whose look-ups now hang, is no wait of the menu's: it keeps
# answering keys; once the share answers again, the archive is opened. Read as a screen reader
# does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display archive-member-failed-read
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The menu folder is the drive: while the file "dead" exists its reads fail, and after the
# first failed read its look-ups block.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
/usr/bin/python3 - "$work/Archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("innen.txt", "innen\n")
    z.writestr("zweit.txt", "zweit\n")
PY
start_blocking_drive "$drive" "$dead" fails "Archiv.zip=$work/Archiv.zip" a.txt
record_opens text/plain application/zip
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nclose_after_open = false\n' \
  "$drive" >"$config"

start_with_menu
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
wait_until listed Archiv.zip || fail "the menu does not list the drive: $(read_out | grep 'list item')"
select_row Archiv.zip
xdotool key --window "$win" Right
wait_until listed innen.txt || { fail "the archive did not open: $(read_out | grep 'list item')"; report; }
select_row innen.txt
touch "$dead"

xdotool key --window "$win" Return
wait_for_log '^Entpacken fehlgeschlagen \(.*/Archiv\.zip/innen\.txt\): '
# The menu still answers: Down selects the next member while the share stays silent.
xdotool key --window "$win" Down
wait_seconds=15 wait_until row_selected zweit.txt ||
  fail "the menu stopped answering after the unpack failed on a share that went away"

rm -f "$dead"
opened_archive() { cat "$records"/* 2>/dev/null | grep -qx -- "$drive/Archiv.zip"; }
wait_until opened_archive || fail "the archive was not opened instead: $(cat "$records"/* 2>/dev/null)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
