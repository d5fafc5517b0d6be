#!/usr/bin/env bash
# Files cut in MATE's file manager, which names its list "x-special/mate-copied-files" and
# offers text/uri-list beside it, are moved by Ctrl+V in the menu, not copied: the program
# reads that list and its "cut" as it reads GNOME's; a copy there still copies.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display clipboard-mate-cut
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
quelle="$work/quelle"
mkdir -p "$m" "$quelle"
printf 'a\n' >"$m/Akte.txt"
printf 'b\n' >"$quelle/Brief an Anna.txt"
printf 'n\n' >"$quelle/Notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

listed="$work/listed"
printf 'cut\nfile://%s' "$quelle/Brief%20an%20Anna.txt" >"$listed"
/usr/bin/python3 "$tests/file_manager_clipboard.py" "$listed" x-special/mate-copied-files >"$work/fm.out" 2>&1 &
started_pids+=("$!")
wait_until grep -qx ready "$work/fm.out" || { fail "the file manager did not take the clipboard: $(cat "$work/fm.out")"; report; }

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
press ctrl+v
wait_until test -e "$m/Brief an Anna.txt" || fail "Ctrl+V of MATE's cut placed nothing: $(ls -A "$m" | tr '\n' ' ')"
wait_until test ! -e "$quelle/Brief an Anna.txt" || fail "MATE's cut was copied: the file stays where it was cut"
wait_until grep -qx "given up" "$work/fm.out" || fail "the moved cut still stands on the file manager's clipboard"

printf 'copy\nfile://%s' "$quelle/Notiz.txt" >"$listed"
/usr/bin/python3 "$tests/file_manager_clipboard.py" "$listed" x-special/mate-copied-files >"$work/fm.out" 2>&1 &
started_pids+=("$!")
wait_until grep -qx ready "$work/fm.out" || { fail "the file manager did not take the clipboard again"; report; }
press ctrl+v
wait_until test -e "$m/Notiz.txt" || fail "Ctrl+V of MATE's copy placed nothing: $(ls -A "$m" | tr '\n' ' ')"
[ -e "$quelle/Notiz.txt" ] || fail "MATE's copy moved the file"

kill -TERM "$pid"
wait_for_end
report
