#!/usr/bin/env bash
# A ZIP archive of a few kilobytes whose members all name one and the same packed data, with
# the real program, as archives made to fill a disk are: the preview following the selection
# through them unpacks no copy of that data, each member shows its facts, Return on one opens
# the archive itself, and a sound member beside them is previewed with its text.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display archive-member-shared-data
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# teil01.txt to teil05.txt are further names in the directory for the header and data of
# teil00.txt: 4 MiB each when unpacked, from one 4 KiB stream.
/usr/bin/python3 - "$m/Archiv.zip" <<'PY'
import io, struct, sys, zipfile
packed = io.BytesIO()
with zipfile.ZipFile(packed, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("teil00.txt", b"kopie\n" * ((4 << 20) // 6))
    z.writestr("echt.txt", "echter Inhalt\n")
data = packed.getvalue()
end = data.rfind(b"PK\x05\x06")
start = struct.unpack_from("<I", data, end + 16)[0]
directory = data[start:end]
first = directory[:46 + len("teil00.txt")]
records = directory + b"".join(first[:46] + b"teil%02d.txt" % i for i in range(1, 6))
with open(sys.argv[1], "wb") as f:
    f.write(data[:start] + records + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 7, 7, len(records), start, 0))
PY
record_opens text/plain application/zip
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nclose_after_open = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
copies() { find "$TMPDIR" -type f -name 'teil*' | wc -l; }
refusals() { log_count '^Vorschau: Entpacken fehlgeschlagen \(.*/teil0[0-5]\.txt\): ZIP entry sharing its data with another$'; }
all_told() { [ "$(refusals)" -ge 6 ] || [ "$(copies)" -ge 2 ]; }

select_row Archiv.zip
press Right
wait_until row_selected echt.txt || { fail "Right did not open the archive"; report; }
press space
wait_until previewing echt.txt || fail "no preview of echt.txt"
wait_until read_out_has "$(printf 'label\techter Inhalt\t')" || fail "the sound member's preview does not show its text"
for n in 0 1 2 3 4 5; do
  press Down
  wait_until previewing "teil0$n.txt" || fail "the preview did not follow to teil0$n.txt"
done
wait_until all_told || fail "the previews of teil00.txt to teil05.txt neither unpacked nor were refused"
[ "$(copies)" -eq 0 ] ||
  fail "the previews unpacked the one packed stream $(copies) times: $(du -sh "$TMPDIR" | cut -f1) in the temporary folder"
wait_until size_shown "4,0 MB" || fail "teil05.txt's preview does not show its size: $(read_out | grep '^label' | tr '\n' ' ')"

preview_closed() { ! previewing teil05.txt; }
press Escape
wait_until preview_closed || fail "Escape did not close the preview"
press Up Up
wait_until row_selected teil03.txt || fail "Up did not reach teil03.txt"
press Return
opened_archive() { cat "$records"/* 2>/dev/null | grep -qx -- "$m/Archiv.zip"; }
wait_until opened_archive || fail "Return on teil03.txt did not open the archive: $(cat "$records"/* 2>/dev/null)"
wait_for_log '^Entpacken fehlgeschlagen \(.*/teil03\.txt\): ZIP entry sharing its data with another$'
[ "$(copies)" -eq 0 ] || fail "Return on teil03.txt unpacked a copy"
[ "$(ls -A "$m")" = Archiv.zip ] || fail "the menu folder changed: $(ls -A "$m" | tr '\n' ' ')"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
