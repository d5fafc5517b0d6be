#!/usr/bin/env bash
# A previewed member of a ZIP archive, with the real program, while the archive is packed anew
# from outside with a new version of the member: the preview shows the new text, as it does for
# a file rewritten beside the archive, not the old one beside an open button that opens the new.
# Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-member-rewritten
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
archive() {  # brief.txt with the text and month given, put in place by a rename as a packer does
  /usr/bin/python3 - "$work/neu.zip" "$1" "$2" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo("brief.txt", (2024, int(sys.argv[3]), 1, 12, 0, 0)), sys.argv[2] + "\n")
    z.writestr(zipfile.ZipInfo("ordner/notiz.txt", (2024, 1, 1, 12, 0, 0)), "notiz\n")
PY
  mv "$work/neu.zip" "$m/Archiv.zip"
}
archive "erste Fassung" 1
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
line_read() { read_out_has "$(printf 'label\t%s\t' "$1")"; }
line_gone() { ! line_read "$1"; }
lines() { read_out | awk -F'\t' '$1 == "label" && $2 ~ /Fassung/ {print $2}' | tr '\n' '|'; }

select_row Archiv.zip
press Right
wait_until row_selected ordner || fail "Right did not open the archive"
select_row brief.txt
press space
wait_until previewing brief.txt || fail "no preview of brief.txt"
wait_until line_read "erste Fassung" || fail "the member's preview does not show its text: $(lines)"

archive "zweite Fassung" 2
wait_seconds=20 wait_until line_read "zweite Fassung" ||
  fail "the member packed anew is previewed with its old text: $(lines)"
line_gone "erste Fassung" || fail "the member packed anew still shows its old text: $(lines)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
