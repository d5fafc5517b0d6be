#!/usr/bin/env bash
# The preview of a local text file while a data folder of the desktop (XDG_DATA_DIRS, where the
# kinds' descriptions live) is on a drive that stopped answering, with the real program: the
# file's text shows at once, the next file's too, instead of "Wird geladen …" for as long as
# the drive hangs; once the drive answers again the next file's kind is named as before.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
[ -f /usr/share/mime/text/plain.xml ] || { echo "shared-mime-info is not installed" >&2; exit 77; }
own_display preview-kind-dead-data-folder
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
dead="$work/dead"
mkdir -p "$m" "$work/share"
printf 'erste Zeile\n' >"$m/a-eins.txt"
printf 'zweite Zeile\n' >"$m/b-zwei.txt"
printf 'dritte Zeile\n' >"$m/c-drei.txt"
start_blocking_drive "$work/share" "$dead" all x
export XDG_DATA_DIRS="$work/share:/usr/share"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
touch "$dead"
press() { xdotool key --window "$win" --delay 80 "$@"; }
kind_read() { read_out | cut -f2 | grep -A1 -x 'Art' | tail -n1; }
press Home space
wait_until previewing a-eins.txt || { fail "no preview of a-eins.txt"; report; }
wait_until read_out_has "$(printf 'label\terste Zeile\t')" ||
  fail "the preview of a-eins.txt does not show its text while the data folder hangs: $(read_out | cut -f2 | grep -x 'Wird geladen …')"
press Down
wait_until previewing b-zwei.txt || { fail "the preview did not follow to b-zwei.txt"; report; }
wait_until read_out_has "$(printf 'label\tzweite Zeile\t')" ||
  fail "the preview of b-zwei.txt does not show its text while the data folder hangs"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

rm -f "$dead"
# The look-up that hung ends once the drive answers.
lookups_over() { ! thread_runs "$pid" probe; }
wait_until lookups_over || fail "a look-up still hangs after the drive answers"
press Down
wait_until previewing c-drei.txt || fail "the preview did not follow to c-drei.txt"
wait_until test "$(kind_read)" = "Einfaches Textdokument" ||
  fail "once the drive answers, the kind of c-drei.txt reads \"$(kind_read)\""

kill -TERM "$pid"
wait_for_end
report
