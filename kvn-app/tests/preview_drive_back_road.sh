#!/usr/bin/env bash
# The preview of a file on a drive that stops answering, with the real program: it says there
# is no access, at once when asked again while the drive stays silent, and shows the file as
# soon as the drive answers again, in the preview shown as in the next one asked. Read as a
# screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display preview-drive-back
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The menu folder is the drive: its look-ups below its top block while the file "dead"
# exists; it answers while the menu lists it and stops before the preview.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" below a.txt b.txt c.txt
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$drive" >"$config"

start_with_menu
reads() { read_out | grep -qF -- "$1"; }
press() { xdotool key --delay 80 "$@"; }
notices() { read_out | grep -e 'geladen' -e 'Zugriff' -e 'antwortet' -e 'Inhalt von' | tr '\n' '|'; }
no_access='Kein Zugriff auf diesen Eintrag'
shows() { reads "Inhalt von $1" && ! reads "$no_access"; }

wait_until reads c.txt || fail "the menu does not list the drive: $(read_out | grep 'list item')"
touch "$dead"

press Down space
wait_until previewing a.txt || fail "no preview of a.txt"
wait_until reads "$no_access" || fail "the silent file's preview says: $(notices)"
# The drive stays silent while two more files are called silent, two seconds each: longer
# than the hang guard's first re-check of a.txt waits, so the guard's next one is a minute off.
for name in b.txt c.txt; do
  press Down
  wait_until previewing "$name" || fail "the preview did not follow to $name"
  wait_until reads "$no_access" || fail "the silent $name's preview says: $(notices)"
done
# Asked again while the drive is silent: the same at once.
press Up Up
wait_until previewing a.txt || fail "the preview did not follow back to a.txt"
wait_until reads "$no_access" || fail "asked again, the silent file's preview says: $(notices)"

# The drive answers: the preview shown shows the file, without waiting for the guard.
rm -f "$dead"
wait_seconds=20 wait_until shows a.txt || fail "the drive answers, the preview still says: $(notices)"
# The next one asked shows its file too.
press Down
wait_until previewing b.txt || fail "the preview did not follow to b.txt again"
wait_seconds=20 wait_until shows b.txt || fail "after the drive answers, b.txt's preview says: $(notices)"
press Up
wait_until previewing a.txt || fail "the preview did not follow to a.txt again"
wait_seconds=20 wait_until shows a.txt || fail "after the drive answers, a.txt asked again says: $(notices)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
