#!/usr/bin/env bash
# Desktop services that own their names and never answer (the tray watcher and the
# accessibility bus) do not hold the start: the toolkit's blocking calls of 25 s each would.
# A clipboard owner that never answers does not hold the UI thread, nor does Ctrl+V in the
# open menu while it hangs.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb
own_display hanging
window_manager
own_session_bus

/usr/bin/python3 "$tests/silent_names.py" org.a11y.Bus org.kde.StatusNotifierWatcher >"$work/silent.out" 2>&1 &
started_pids+=("$!")
for _ in $(seq 1 200); do grep -q ready "$work/silent.out" && break; sleep 0.05; done
grep -q ready "$work/silent.out" || { fail "the silent services did not start: $(cat "$work/silent.out")"; report; }

start_program
wait_for_log "$all_stages"
wait_for_log '^Barrierefreiheitsbus \(org\.a11y\.Bus\) antwortet nicht, Bildschirmleser erreichen das Menü nicht$'
wait_for_log '^Tray-Icon nicht verfügbar: .*org\.kde\.StatusNotifierWatcher antwortet nicht'
# Well below one of the toolkit's blocking calls: the start waited for none of them.
total=$(grep -E "$all_stages" "$log" | head -n1 | sed -E 's/^\[start\] bis Ereignisschleife: ([0-9]+)\..*/\1/')
[ "${total:-99999}" -lt 10000 ] || fail "the start took ${total} ms to its event loop"
echo "start to the event loop beside the silent services: ${total:-?} ms" >&2

# The program still answers: a second start's request reaches it.
second_start --task reset

# A program takes the clipboard and hangs: the toolkit's text fields would ask it on the UI
# thread whether there is text to paste, seconds per field; requests go on being answered.
/usr/bin/python3 "$tests/silent_clipboard.py" >"$work/clipboard.out" 2>&1 &
started_pids+=("$!")
for _ in $(seq 1 200); do grep -q ready "$work/clipboard.out" && break; sleep 0.05; done
grep -q ready "$work/clipboard.out" || { fail "the silent clipboard owner did not start: $(cat "$work/clipboard.out")"; report; }
for round in 1 2 3; do
  second_start --task reset
done
# Ctrl+V asks the hanging owner for files and text: off the UI thread, so the requests right
# after it are answered in time.
second_start
wait_menu shown || report
xdotool windowactivate --sync "$win" 2>/dev/null
xdotool key --delay 60 ctrl+v
for round in 1 2 3; do
  second_start --task reset
done
echo "UI-thread steps of 16 ms or more the program logged: $(grep -c '^\[langsam\]' "$log")" >&2
grep '^\[langsam\]' "$log" >&2
if grep -Eq 'Laufende Instanz antwortet nicht in|nimmt die Anfrage aber nicht rechtzeitig an' "$log" "$work"/stderr.* 2>/dev/null; then
  fail "a request waited for the UI thread while the clipboard owner hangs"
fi
report
