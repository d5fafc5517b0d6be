#!/usr/bin/env bash
# Entries copied or cut in the menu can still be pasted after the program ends or restarts,
# as any desktop program's copy can where a clipboard manager runs: the program hands the
# manager what it offers as it ends, and a file manager then pastes the same files, a cut as
# a cut.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_python_xlib
own_display clipboard-after-end
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'a\n' >"$m/Akte 100%.txt"
printf 'b\n' >"$m/Bericht #2.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

# The desktop's clipboard manager, reading as GNOME's and Xfce's do (--multiple) or one target
# a request.
start_manager() {
  [ -n "${manager:-}" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  /usr/bin/python3 "$tests/clipboard_manager.py" "$@" >"$work/manager.out" 2>&1 &
  manager=$!
  started_pids+=("$manager")
  wait_until grep -qx ready "$work/manager.out" || { fail "the clipboard manager did not start: $(cat "$work/manager.out")"; report; }
}

offered() { clipboard_out x-special/gnome-copied-files 2>/dev/null; }
offers() { [ "$(offered)" = "$1" ]; }
cut_both=$(printf 'cut\nfile://%s\nfile://%s' "$m/Akte%20100%25.txt" "$m/Bericht%20%232.txt")
copied_one=$(printf 'copy\nfile://%s' "$m/Bericht%20%232.txt")

# Both entries cut, then the program ends.
start_manager --multiple
start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
press ctrl+a ctrl+x
wait_until offers "$cut_both" || fail "the menu's cut offers: $(offered)"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
wait_seconds=20 wait_until offers "$cut_both" ||
  fail "after the program's end the clipboard offers: '$(offered)' (the manager: $(tr '\n' '|' <"$work/manager.out"))"
[ "$(clipboard_out application/x-kde-cutselection 2>/dev/null)" = 1 ] || fail "after the end the files are no longer a cut"
ls "$m" | grep -q 'Akte' || fail "the end moved the cut files: $(ls -A "$m" | tr '\n' ' ')"

# One entry copied, then the program restarts itself.
start_manager
start_with_menu
select_row "Bericht #2.txt"
press ctrl+c
wait_until offers "$copied_one" || fail "the menu's copy offers: $(offered)"
first=$pid
second_start --task restart
pid=$first
wait_for_end
wait_for_restarted "$first"
[ -n "$restarted" ] || { fail "no program runs after the restart"; report; }
wait_seconds=20 wait_until offers "$copied_one" || fail "after the restart the clipboard offers: '$(offered)'"
kill -TERM "$restarted"
for _ in $(seq 1 600); do kill -0 "$restarted" 2>/dev/null || break; sleep 0.1; done
report
