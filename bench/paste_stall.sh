#!/usr/bin/env bash
# The UI thread while a paste runs in a live menu: the real program under its own Xvfb with
# openbox and a private session bus, its menu open on the desktop folder, xclip offering what
# a file manager offers after "copy" (x-special/gnome-copied-files), Ctrl+V. Cases: a folder
# of 10,000 small files (one new entry), 2,000 files named one by one (2,000 new entries) and,
# with KVN_BENCH_BIG=1, one file of 1 GiB. Reported: the time until the pasted entries are in
# on disk; the UI thread's processor time from Ctrl+V until 2 s after that (its schedstat);
# the round trips of bench/ui_ping.py's window manager pings to the menu window meanwhile
# (the longest is the longest time the UI thread did not take input, from outside the
# program, whatever it was doing); and every UI-thread step of 16 ms or more that the
# program logged meanwhile, frames included (each call site's first slow run is always
# logged, so "none" means no step reached 16 ms). KVN_PERF=FOLDER also records the UI thread
# with perf (call stacks, scheduler switches, on the monotonic clock) and each case's ping
# times into FOLDER, to see what ran during the longest round trips.
# Data under $KVN_BENCH_DIR (default the temporary folder).
set -u
cd "$(dirname "$0")/.."
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
[[ -x $exe ]] || { echo "build it first: cmake --build --preset default --target korvelin" >&2; exit 1; }
. kvn-app/tests/run_support.sh
need_tools Xvfb openbox xdotool xwininfo xclip dbus-daemon
need_python_xlib
[ -z "${KVN_PERF:-}" ] || need_tools perf
own_display paste-stall
window_manager
own_session_bus

data=$(mktemp -d "${KVN_BENCH_DIR:-${TMPDIR:-/tmp}}/kvn-paste.XXXXXX")
trap 'rm -rf "$data"; cleanup_run' EXIT
desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
printf 'x\n' >"$desktop/vorher.txt"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
: >"$config"
python3 - "$data" <<'PY'
import os, random, sys
data = sys.argv[1]
rng = random.Random(7)
os.makedirs(os.path.join(data, "ordner"))
for i in range(10000):
    with open(os.path.join(data, "ordner", f"klein-{i:05d}.txt"), "wb") as f:
        f.write(rng.randbytes(rng.randint(200, 3000)))
os.makedirs(os.path.join(data, "einzeln"))
for i in range(2000):
    with open(os.path.join(data, "einzeln", f"datei-{i:04d}.txt"), "wb") as f:
        f.write(b"x" * 100)
PY
if [ "${KVN_BENCH_BIG:-0}" = 1 ]; then head -c $((1 << 30)) /dev/urandom >"$data/gross.bin"; fi

start_program
wait_for_log "$all_stages" || report
wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
xdotool mousemove 0 0 key ctrl+super+m
wait_menu shown || report

# The UI thread's time on a processor so far, in nanoseconds.
ui_cpu_ns() { cut -d' ' -f1 "/proc/$pid/task/$pid/schedstat"; }

clip=""
offer() {
  [ -n "$clip" ] && kill "$clip" 2>/dev/null
  printf '%s' "$1" | xclip -quiet -selection clipboard -t x-special/gnome-copied-files -i >/dev/null 2>&1 &
  clip=$!
  for _ in $(seq 1 100); do
    xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx x-special/gnome-copied-files && return 0
    sleep 0.1
  done
  fail "xclip does not offer the files"; report
}

# Pastes, waits until the condition holds (10 minutes at most), prints the seconds taken and
# the slow steps the program logged meanwhile.
paste_case() {
  local label=$1 check=$2 uris=$3
  offer "$(printf 'copy\n%s' "$uris")"
  local before start end
  before=$(wc -l <"$log")
  local perf_pid=""
  if [ -n "${KVN_PERF:-}" ]; then
    perf record -q -k CLOCK_MONOTONIC -e cpu-clock -F 4000 -e sched:sched_switch --call-graph dwarf,65528 -t "$pid" -o "$KVN_PERF/${label// /_}.data" >/dev/null 2>&1 &
    perf_pid=$!
    sleep 0.5
  fi
  local probe_out="$work/ping-$RANDOM" probe
  UI_PING_TRACE=${KVN_PERF:+$KVN_PERF/${label// /_}.pings} /usr/bin/python3 bench/ui_ping.py "$(menu_window)" >"$probe_out" 2>&1 &
  probe=$!
  sleep 0.3
  local cpu_before
  cpu_before=$(ui_cpu_ns)
  start=$(date +%s.%N)
  xdotool key ctrl+v
  for _ in $(seq 1 6000); do eval "$check" && break; sleep 0.1; done
  eval "$check" || { fail "$label: the paste did not finish"; return; }
  end=$(date +%s.%N)
  sleep 2  # the UI thread takes the result and the level its new listing; slow steps are logged by then
  local cpu_ms=$((($(ui_cpu_ns) - cpu_before) / 1000000))
  if [ -n "$perf_pid" ]; then kill -INT "$perf_pid"; wait "$perf_pid"; fi
  kill -TERM "$probe"; wait "$probe"
  local slow
  slow=$(tail -n +"$((before + 1))" "$log" | grep '^\[langsam\] UI-Thread' | sed 's/^\[langsam\] UI-Thread //')
  printf '%-28s %8.2f s   UI-thread CPU %d ms   ping: %s\n    UI-thread steps of 16 ms or more: %s\n' "$label" \
    "$(echo "$end - $start" | bc)" "$cpu_ms" "$(cat "$probe_out")" "${slow:-none}"
}

copied_folder() { [ "$(find "$desktop/ordner" -type f 2>/dev/null | wc -l)" -eq 10000 ]; }
copied_files() { [ "$(find "$desktop" -maxdepth 1 -name 'datei-*.txt' | wc -l)" -eq 2000 ]; }
copied_big() { [ -f "$desktop/gross.bin" ] && [ "$(stat -c %s "$desktop/gross.bin")" -eq $((1 << 30)) ]; }

paste_case "folder of 10,000 files" copied_folder "file://$data/ordner"
paste_case "2,000 files one by one" copied_files "$(for f in "$data"/einzeln/*; do printf 'file://%s\n' "$f"; done)"
if [ "${KVN_BENCH_BIG:-0}" = 1 ]; then paste_case "one file of 1 GiB" copied_big "file://$data/gross.bin"; fi
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
