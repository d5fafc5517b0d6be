#!/usr/bin/env bash
# Return on a folder inside a ZIP archive on a share that has stopped answering, with the real
# program: the menu, whose listing of the archive is already shown, keeps answering keys while
# the archive is shown in the file manager; the look for the archive on the share is no wait of
# the menu's; once the share answers, the file manager is shown the archive. Read as a screen
# reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display archive-folder-return
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The menu folder is the drive: its look-ups below its top block while the file "dead" exists.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
/usr/bin/python3 - "$work/Archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("ordner/tief.txt", "tief\n")
    z.writestr("innen.txt", "innen\n")
PY
start_blocking_drive "$drive" "$dead" below "Archiv.zip=$work/Archiv.zip" a.txt
# The file manager is a recorder of what it is shown.
record_opens
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$drive" >"$config"
printf 'file_manager = "%s"\nfile_manager_args = "%s %%1"\nfile_manager_reveal = true\n' "$work/bin/recorder" "$records" >>"$config"

start_with_menu
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
wait_until listed Archiv.zip || fail "the menu does not list the drive: $(read_out | grep 'list item')"
select_row Archiv.zip
xdotool key --window "$win" Right
wait_until listed innen.txt || { fail "the archive did not open: $(read_out | grep 'list item')"; report; }
select_row ordner
touch "$dead"

xdotool key --window "$win" Return
# The menu still answers: Escape closes it while the share stays silent.
xdotool key --window "$win" Escape
wait_menu hidden "Escape after Return on a folder in the archive of a silent share"

rm -f "$dead"
shown_archive() { cat "$records"/* 2>/dev/null | grep -qx -- "$drive/Archiv.zip"; }
wait_until shown_archive || fail "the file manager was shown: $(cat "$records"/* 2>/dev/null)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
