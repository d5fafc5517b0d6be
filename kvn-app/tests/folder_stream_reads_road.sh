#!/usr/bin/env bash
# Thousands of files arriving one by one in the shown folder (a paste from elsewhere, an undo
# of a trash), with the real program: the level follows them without reading the folder back
# to back, which took the processors from the copy itself, and shows the last of them at the end.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon perf python3
perf stat -e syscalls:sys_exit_getdents64 true >/dev/null 2>&1 || { echo "perf cannot count system calls here" >&2; exit 77; }
own_display folder-stream-reads
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
touch "$m/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
wait_until rows_are "a.txt|" || fail "the menu did not show a.txt: rows $(rows)"

# Every finished read of a folder ends with an empty answer of getdents64.
perf stat -x, -e syscalls:sys_exit_getdents64 --filter 'ret == 0' -p "$pid" -o "$work/reads" &
counter=$!
started_pids+=("$counter")
# 4,000 files over about four seconds, one at a time.
/usr/bin/python3 - "$m" <<'EOF'
import os, sys, time
folder = sys.argv[1]
start = time.monotonic()
for i in range(1, 4001):
    os.close(os.open(os.path.join(folder, "n-%05d.txt" % i), os.O_CREAT | os.O_WRONLY, 0o644))
    time.sleep(max(0.0, start + i / 1000 - time.monotonic()))
EOF
kill -INT "$counter"
wait "$counter"
reads=$(awk -F, '/getdents64/ {print $1}' "$work/reads")
[[ $reads =~ ^[0-9]+$ ]] || fail "no count of the folder reads: $(cat "$work/reads")"
echo "folder reads while 4000 files came: $reads"
[ "$reads" -le 150 ] || fail "the folder was read $reads times while 4000 files came, back to back"

press End
wait_until row_selected n-04000.txt || fail "End did not reach n-04000.txt after the files came: rows $(rows)"

kill -TERM "$pid"
wait_for_end
report
