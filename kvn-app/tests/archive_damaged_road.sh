#!/usr/bin/env bash
# Damaged ZIP archives opened as levels, with the real program: a download cut in half, an
# archive whose directory lies about its size, and a good archive cut short in place while a
# folder inside it is shown. Each level says it cannot be read, the log names the archive and
# the reason once (an opening or a reload that meets the same damage adds no line), nothing
# is unpacked, and the menu goes on opening the files beside them.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display archive-damaged
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
/usr/bin/python3 - "$m" <<'PY'
import os, struct, sys, zipfile
d = sys.argv[1]
whole = os.path.join(d, "Ganz.zip")
with zipfile.ZipFile(whole, "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(5):
        z.writestr("Ordner/teil%d.txt" % i, "Teil %d\n" % i * 200)
data = open(whole, "rb").read()
open(os.path.join(d, "Halb.zip"), "wb").write(data[: len(data) // 2])
# The end record claims four records more than the directory holds, so the walk starts early.
lying = bytearray(data)
end = lying.rfind(b"PK\x05\x06")
struct.pack_into("<HH", lying, end + 8, 9, 9)
struct.pack_into("<I", lying, end + 12, struct.unpack_from("<I", lying, end + 12)[0] + 4 * 46)
open(os.path.join(d, "Luegt.zip"), "wb").write(bytes(lying))
PY
printf 'b\n' >"$m/Brief.txt"
record_opens text/plain
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nclose_after_open = false\n' \
  "$m" >"$config"

press() { xdotool key --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
told() { log_count "^$(printf '%s' "$m/$1" | sed 's/[.[\*^$]/\\&/g') nicht lesbar \\(damaged ZIP archive\\)\$"; }
told_at_least() { [ "$(told "$1")" -ge "$2" ]; }
damaged="Nicht lesbar: damaged ZIP archive"

start_with_menu
# Files after folders, by name: Brief.txt, Ganz.zip, Halb.zip, Luegt.zip.
for archive in Halb.zip Luegt.zip; do
  select_row "$archive"
  press Right
  wait_until reads "$damaged" || fail "$archive opened as a level does not say it is damaged: $(read_out | cut -f2 | tr '\n' '|')"
  wait_until told_at_least "$archive" 1 || fail "the log does not name the damaged $archive: $(grep -F "$archive" "$log")"
  press Left
done
# Halb.zip opened again on the way to Luegt.zip, Luegt.zip opened again now: no news either.
select_row Luegt.zip
press Right
wait_until reads "$damaged" || fail "Luegt.zip opened again does not say it is damaged"
for archive in Halb.zip Luegt.zip; do
  [ "$(told "$archive")" -eq 1 ] || fail "the log names $archive $(told "$archive") times, once expected"
done
press Left

# A folder shown inside a good archive, the archive then cut short where it lies: the folder's
# level goes with its entry, the archive's level tells the damage.
select_row Ganz.zip
press Right
wait_until row_selected Ordner || fail "Right did not open Ganz.zip on Ordner"
press Right
wait_until row_selected teil0.txt || fail "Right did not open Ordner on teil0.txt"
head -c 300 "$m/Ganz.zip" >"$work/cut"
cat "$work/cut" >"$m/Ganz.zip"
wait_until told_at_least Ganz.zip 1 || fail "the log does not name the cut Ganz.zip: $(grep -F Ganz.zip "$log")"
wait_until reads "$damaged" || fail "the cut Ganz.zip does not say it is damaged"
# The same damage met again by the shown level's reload is no news.
before=$(told Ganz.zip)
head -c 200 "$work/cut" >"$m/Ganz.zip"
! wait_seconds=3 wait_until told_at_least Ganz.zip $((before + 1)) ||
  fail "a reload of the same damage was logged again: $(grep -F Ganz.zip "$log")"

press Left Left Home
wait_until row_selected Brief.txt || fail "Home did not select Brief.txt"
press Return
wait_until prints ls "$records" || fail "Brief.txt beside the damaged archives did not open"
[ -z "$(find "$TMPDIR" -type f)" ] || fail "something was unpacked: $(find "$TMPDIR" -type f)"
need_menu "after the damaged archives"

kill -TERM "$pid"
wait_for_end
report
