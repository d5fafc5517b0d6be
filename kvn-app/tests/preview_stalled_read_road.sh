#!/usr/bin/env bash
# A picture and a text on a drive that answers their opening and then stops in the middle of
# the file, with the real program: the preview says there is no access instead of loading for
# as long as the drive is silent, and shows each file once the drive answers again. Read as a
# screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon convert
need_fuse
own_display preview-stalled-read
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# Each opening of a file reads its first 64 KiB, then waits while the gate files exist.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
convert -size 1200x900 xc:gray +noise Random -quality 90 "$work/foto.jpg" || fail "no picture made"
/usr/bin/python3 -c 'import sys; open(sys.argv[1], "w").write("zeile\n" * 40000)' "$work/notiz.txt"
touch "$dead" "$dead".{1..19}
start_blocking_drive "$drive" "$dead" gates "foto.jpg=$work/foto.jpg" "notiz.txt=$work/notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$drive" >"$config"

start_with_menu
reads() { read_out | grep -qF -- "$1"; }
notices() { read_out | grep -e 'geladen' -e 'Zugriff' -e 'antwortet' | tr '\n' '|'; }
no_access='Kein Zugriff auf diesen Eintrag'
waiting() { ls "$dead".*.waits >/dev/null 2>&1; }

wait_until reads foto.jpg || fail "the menu does not list the drive: $(read_out | grep 'list item')"
xdotool key --delay 80 Down space
wait_until previewing foto.jpg || { fail "no preview of foto.jpg"; report; }
wait_until waiting || fail "the preview's read did not reach the drive's gate"
wait_until reads "$no_access" || fail "the picture whose read stopped midway says: $(notices)"
xdotool key --delay 80 Down
wait_until previewing notiz.txt || fail "the preview did not follow to notiz.txt"
wait_until reads "$no_access" || fail "the text whose read stopped midway says: $(notices)"

# The drive answers: the text shows and the notice goes, and so does the picture's size.
rm -f "$dead" "$dead".*
shows() { reads "$1" && ! reads "$no_access"; }
wait_seconds=20 wait_until shows zeile || fail "the drive answers, the text's preview still says: $(notices)"
xdotool key --delay 80 Up
wait_until previewing foto.jpg || fail "the preview did not follow back to foto.jpg"
wait_seconds=20 wait_until shows '1200 × 900' || fail "the drive answers, the picture's preview still says: $(notices)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
