#!/usr/bin/env bash
# A previewed file rewritten from outside while its preview is shown, with the real program:
# a long text cut short no longer carries the note that only its start is shown, and one
# rewritten as binary data is no longer read out with its old lines, an archive rewritten
# shows its new members, and a folder given new entries counts them. Read as a screen reader
# does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-rewritten
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# Over 1 MiB: only its start is read, and the note says so.
/usr/bin/python3 -c 'import sys; open(sys.argv[1], "w").write(("x" * 79 + "\n") * 16000)' "$m/a-lang.txt"
archive() {  # an archive of the named members, put in place by a rename as a packer does
  /usr/bin/python3 - "$work/neu.zip" "$@" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name in sys.argv[2:]:
        z.writestr(name, name * 100)
PY
  mv "$work/neu.zip" "$m/b-archiv.zip"
}
archive alt.txt
mkdir "$m/c-fach"
: >"$m/c-fach/eins.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
line_read() { read_out_has "$(printf 'label\t%s\t' "$1")"; }
line_gone() { ! line_read "$1"; }
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
note='Anfang von '

select_row a-lang.txt
press space
wait_until previewing a-lang.txt || fail "no preview of a-lang.txt"
wait_until reads "$note" || fail "the long text's preview has no note on its start"

printf 'kurz\n' >"$m/a-lang.txt"
wait_until line_read kurz || fail "the shortened text's preview does not show its new line"
reads "$note" && fail "the shortened text's preview still says it shows only the start: $(read_out | grep -F "$note")"

# Binary data under the same name: shown by its icon, its old line no longer read.
printf '\177ELF\0\0\0\0\1\0\0\0' >"$m/a-lang.txt"
wait_seconds=20 wait_until line_gone kurz ||
  fail "the text rewritten as binary data is still read out with its old line: $(read_out | grep -F kurz)"

# The archive packed anew: its new members and their count, not the old ones.
press Down
wait_until previewing b-archiv.zip || fail "the preview did not follow to b-archiv.zip"
wait_until line_read alt.txt || fail "the archive's preview does not list its member"
archive neu-eins.txt neu-zwei.txt neu-drei.txt
wait_seconds=20 wait_until line_read neu-zwei.txt || fail "the archive packed anew still lists: $(read_out | grep -F .txt | tr '\t\n' ' |')"
reads '3 Dateien, 0 Ordner' || fail "the archive packed anew does not count its members: $(read_out | grep -F Ordner | tr '\t\n' ' |')"

# The folder given new entries while its level stands beside it: the preview counts them.
press Home
wait_until previewing c-fach || fail "the preview did not follow to c-fach"
wait_until reads '1 Datei, 0 Ordner' || fail "the folder's preview does not count its file: $(read_out | grep -F Ordner | tr '\t\n' ' |')"
wait_until listed eins.txt || fail "the folder's level does not open beside it"
: >"$m/c-fach/zwei.txt"
mkdir "$m/c-fach/unter"
wait_until listed unter || fail "the folder's level does not list its new entries"
wait_seconds=20 wait_until reads '2 Dateien, 1 Ordner' ||
  fail "the folder given new entries still counts: $(read_out | grep -F Ordner | tr '\t\n' ' |')"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
