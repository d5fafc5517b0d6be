#!/usr/bin/env bash
# A previewed member of a ZIP archive, with the real program, while the archive is packed anew
# from outside with a new version of the member: the preview shows the new text, as it does for
# a file rewritten beside the archive, not the old one beside an open button that opens the new.
# A previewed folder of the archive given new members counts them, as its level beside lists
# them. Read as a screen reader does.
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
archive() {  # brief.txt with the text and month given and ordner with the members named, put in
  # place by a rename as a packer does
  /usr/bin/python3 - "$work/neu.zip" "$@" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo("brief.txt", (2024, int(sys.argv[3]), 1, 12, 0, 0)), sys.argv[2] + "\n")
    for name in sys.argv[4:]:
        z.writestr(zipfile.ZipInfo("ordner/" + name, (2024, 1, 1, 12, 0, 0)), name)
PY
  mv "$work/neu.zip" "$m/Archiv.zip"
}
archive "erste Fassung" 1 notiz.txt
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
line_read() { read_out_has "$(printf 'label\t%s\t' "$1")"; }
line_gone() { ! line_read "$1"; }
lines() { read_out | awk -F'\t' '$1 == "label" && $2 ~ /Fassung|Eintr/ {print $2}' | tr '\n' '|'; }

select_row Archiv.zip
press Right
wait_until row_selected ordner || fail "Right did not open the archive"
select_row brief.txt
press space
wait_until previewing brief.txt || fail "no preview of brief.txt"
wait_until line_read "erste Fassung" || fail "the member's preview does not show its text: $(lines)"

archive "zweite Fassung" 2 notiz.txt
wait_seconds=20 wait_until line_read "zweite Fassung" ||
  fail "the member packed anew is previewed with its old text: $(lines)"
line_gone "erste Fassung" || fail "the member packed anew still shows its old text: $(lines)"

select_row ordner
wait_until previewing ordner || fail "the preview did not follow to ordner"
wait_until line_read "1 Eintrag" || fail "the folder's preview does not count its member: $(lines)"
wait_until rows_are 'Archiv.zip|ordner|brief.txt|notiz.txt|' || fail "ordner's level does not open beside it: $(rows)"
archive "zweite Fassung" 2 notiz.txt eins.txt zwei.txt
wait_until rows_are 'Archiv.zip|ordner|brief.txt|eins.txt|notiz.txt|zwei.txt|' ||
  fail "ordner's level does not list its new members: $(rows)"
wait_seconds=20 wait_until line_read "3 Einträge" || fail "the folder given new members still counts: $(lines)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
