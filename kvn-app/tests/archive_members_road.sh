#!/usr/bin/env bash
# Ctrl+C and Ctrl+X on a member of a ZIP archive shown as a folder, with the real program: a
# member is no file that a file manager or the menu could paste, so neither key claims to have
# copied it, and the clipboard keeps the file copied before; Ctrl+V in a folder then pastes
# that file.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display archive-members
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ziel"
printf 'a\n' >"$m/Anton.txt"
printf 'd\n' >"$m/Ziel/drin.txt"
/usr/bin/python3 - "$m/Archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("innen.txt", "aus dem Archiv\n")
PY
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
notices() { read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }
reads() { read_out | grep -qF -- "$1"; }
on_clipboard() { clipboard_out text/uri-list 2>/dev/null | tr -d '\r\n'; }

# Folders first: Ziel, then Anton.txt and Archiv.zip.
press Down Down
wait_until row_selected Anton.txt || fail "Down Down did not select Anton.txt"
press ctrl+c
wait_until reads "„Anton.txt“ kopiert" || fail "Ctrl+C on Anton.txt says nothing: $(notices)"
anton="file://$m/Anton.txt"
[ "$(on_clipboard)" = "$anton" ] || fail "Ctrl+C did not put Anton.txt on the clipboard: $(on_clipboard)"

press Down
wait_until row_selected Archiv.zip || fail "Down did not select Archiv.zip"
press Right
wait_until row_selected innen.txt || fail "Right did not open the archive on innen.txt"
for key in ctrl+c ctrl+x; do
  press "$key"
  ! wait_seconds=3 wait_until reads "„innen.txt“" || fail "$key on a member of the archive claims it: $(notices)"
  [ "$(on_clipboard)" = "$anton" ] || fail "$key on a member of the archive changed the clipboard: $(on_clipboard)"
done

press Left Home
wait_until row_selected Ziel || fail "Home did not select Ziel"
press Right
wait_until row_selected drin.txt || fail "Right did not open Ziel on drin.txt"
press ctrl+v
wait_until test -f "$m/Ziel/Anton.txt" || fail "Ctrl+V in Ziel did not paste Anton.txt: $(ls "$m/Ziel" | tr '\n' ' ') $(notices)"
grep -F "nicht kopiert nach" "$log" && fail "a paste failed"
[ -f "$m/Anton.txt" ] || fail "the copied Anton.txt is gone"

kill -TERM "$pid"
wait_for_end
report
