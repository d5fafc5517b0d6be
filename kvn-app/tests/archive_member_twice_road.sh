#!/usr/bin/env bash
# Return pressed twice on a large member of a ZIP archive, with the real program: the member
# is unpacked and opened once, as a file beside the archive is, not once a key press.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display archive-member-twice
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
# Zeros pack small and unpack long enough for the second press to come first.
/usr/bin/python3 - "$m/Archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("gross.txt", bytes(200 << 20))
    z.writestr("klein.txt", "k\n")
PY
opened="$work/opened"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$opened" >"$work/recorder"
chmod +x "$work/recorder"
default_text_opener "$work/recorder"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nclose_after_open = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
opens() { [ -f "$opened" ] && wc -l <"$opened" || echo 0; }
opened_once() { [ "$(opens)" -eq 1 ]; }

select_row Archiv.zip
press Right
wait_until row_selected gross.txt || fail "Right did not open the archive on gross.txt"
press Return Return
wait_until opened_once || fail "Return Return did not open gross.txt: $(opens) times"
holds_for 5 opened_once || fail "Return Return opened gross.txt $(opens) times: $(tr '\n' ' ' <"$opened")"
need_menu "after opening gross.txt"

kill -TERM "$pid"
wait_for_end
report
