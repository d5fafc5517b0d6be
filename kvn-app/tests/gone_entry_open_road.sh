#!/usr/bin/env bash
# Return on a file that was removed from outside while its level still lists it, with the real
# program: nothing is handed to its application, the log says why the opening failed, and the
# level reads its folder again. The folder is a
# drive whose file goes without the kernel telling any watch, as on a network drive.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display gone-entry-open
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

record_opens

# Brief.txt is gone from the drive while the file "gone" exists.
drive="$work/drive"
gone="$work/gone"
mkdir -p "$drive"
end_drive() { fusermount3 -u -z "$drive" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
start_blocking_drive "$drive" "$gone" vanish Brief.txt Notiz.txt
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$drive" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
lists() { reads "$(printf 'list item\t%s' "$1")"; }

press Down
wait_until row_selected Brief.txt || fail "Down did not select Brief.txt"
touch "$gone"
press Return
wait_for_log "^Öffnen fehlgeschlagen \($drive/Brief\.txt\): "
wait_until eval '! lists Brief.txt' || fail "the level still lists the gone Brief.txt"
lists Notiz.txt || fail "Notiz.txt went from the level with Brief.txt"
[ -z "$(ls "$records")" ] || fail "the gone file was handed to its application: $(cat "$records"/*)"
grep -F 'Zeitlimit' "$log" && fail "a start was awaited for the gone file"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
