#!/usr/bin/env bash
# A member of a ZIP archive larger than the user's runtime folder (a small memory drive on
# many desktops), opened with the real program: it is unpacked into the temporary folder and
# opened whole, not refused for want of room, and the runtime folder is left as it was.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
own_mount_table "$0" "$@"
need_tools Xvfb openbox xdotool dbus-daemon
own_drive "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
own_display archive-member-small-runtime
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
record_xdg_open

m="$work/menu"
mkdir -p "$m"
# Three times the runtime drive, packed to a few kilobytes.
/usr/bin/python3 - "$m/Archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("gross.txt", b"Zeile\n" * (512 << 10))
PY
opened="$work/opened-text"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$opened" >"$work/recorder"
chmod +x "$work/recorder"
default_text_opener "$work/recorder"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nclose_after_open = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
opens() { cat "$opened" "$work/opened" 2>/dev/null; }
asked() { [ -n "$(opens)" ]; }

select_row Archiv.zip
press Right
wait_until row_selected gross.txt || fail "Right did not open the archive on gross.txt"
press Return
wait_until asked || fail "Return on gross.txt opened nothing"
copy=$(head -n1 "$opened" 2>/dev/null)
case "$copy" in
  "$TMPDIR"/Korvelin-*/gross.txt) ;;
  *) fail "Return on gross.txt opened '$(opens | tr '\n' ' ')', not its copy in the temporary folder; log: $(grep -F gross "$log" | tail -n2 | tr '\n' ' ')" ;;
esac
[ -f "$copy" ] && [ "$(stat -c %s "$copy")" -eq $((6 * (512 << 10))) ] || fail "the copy of gross.txt is not whole: $(stat -c %s "$copy" 2>&1)"
[ "$(stat -c %a "$(dirname "$(dirname "$copy")")")" = 700 ] || fail "the unpack folder is open to others"
[ -z "$(ls -A "$XDG_RUNTIME_DIR" | grep '^Korvelin-')" ] ||
  fail "an unpack folder was made in the runtime folder: $(ls -A "$XDG_RUNTIME_DIR" | tr '\n' ' ')"
need_menu "after opening gross.txt"

kill -TERM "$pid"
wait_for_end
report
