#!/usr/bin/env bash
# A picture whose file name is not UTF-8 chosen for the feedback ("Bild wählen …", answered by
# the file-chooser portal stand-in): it is attached, as any other picture, where the window
# used to say it could not be read. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display feedback-picture-not-utf8
window_manager
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

m="$work/menu"
mkdir -p "$m"
: >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
odd=$(printf '%s/Foto\377.png' "$HOME")
square_png "$odd" ff0000 32
/usr/bin/python3 - "$odd" >"$portal_state" <<'PY'
import json, os, sys, urllib.parse
print(json.dumps({"response": {"code": 0, "uris": ["file://" + urllib.parse.quote(os.fsencode(sys.argv[1]))]}}))
PY
start_portal_stand_in || report

start_with_menu
focus_menu
xdotool key ctrl+b
wait_until read_out_has "push button	Bild wählen …	" || { fail "Ctrl+B opened no feedback window"; report; }
click_on "push button" "Bild wählen …"
wait_until read_out_has "image	Bild	" || fail "the picture was not attached: $(read_out | grep -a '^label' | tr '\n' '|')"
read_out_has "label	Das Bild ließ sich nicht lesen.	" && fail "the window says the picture could not be read"
grep -q '^Bild nicht angehängt' "$log" && fail "the log says: $(grep '^Bild nicht angehängt' "$log")"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
