#!/usr/bin/env bash
# Time from a request to open a menu to the first frame the menu window draws, with a warm
# folder cache: a menu folder of 200 entries and one of 100,000, the program's own
# "[timing] Hotkey bis erster Frame" line less its "Warten" (the line counts from the start of
# the second start that carries the request; that start is not counted here). Then the
# program's memory with five menus cached: idle after the openings with the menu closed, and
# the peak of the whole run; and the longest UI-thread step of the run that the program's
# slow-step log names (16 ms and more).
# Under a private Xvfb with the software renderer (the program's only renderer). Arguments:
# openings per folder (default 15). KVN_EXE names another build of the program to time.
# KVN_COUNT_ROWS=1 runs the program under gdb and counts the row widgets each opening makes
# instead (a row widget measures its name and its location with a TextMetrics each, so two
# TextMetrics made are one row); its times and memory are then the debugger's, not to compare.
# KVN_PERF=FOLDER records the UI thread with perf during each folder's openings
# (FOLDER/open-<menu>.data; bench/ping_stalls.py's way of reading them applies).
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
[[ -x $exe ]] || { echo "build it first: cmake --build --preset default --target korvelin" >&2; exit 1; }
runs=${1:-15}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

. bench/five_menus.sh
five_menus_setup

rows_file="$work/rows"
if [[ -n ${KVN_COUNT_ROWS:-} ]]; then
  cat >"$work/count_rows.py" <<PY
import gdb
made = 0
class Made(gdb.Breakpoint):
    def stop(self):
        global made
        made += 1
        with open("$rows_file", "w") as f:
            f.write(str(made))
        return False
gdb.execute("set pagination off")
gdb.execute("set breakpoint pending on")
gdb.execute("handle SIGPIPE SIGUSR1 SIGUSR2 nostop noprint pass")
Made("QQuickTextMetrics::QQuickTextMetrics")
gdb.execute("run")
PY
  echo 0 >"$rows_file"
  gdb -q -batch -x "$work/count_rows.py" "$exe" >"$work/gdb.log" 2>&1 &
else
  "$exe" 2>"$work/stderr" &
fi
pid=$!
pids+=("$pid")
opening='^\[timing\] Hotkey bis erster Frame: '
count_openings() { grep -c -- "$opening" "$log" 2>/dev/null || true; }
wait_openings() {
  for _ in $(seq 1 600); do
    [[ $(count_openings) -ge $1 ]] && return 0
    sleep 0.05
  done
  echo "no opening line after 30 s; the log:" >&2; cat "$log" >&2; exit 1
}
for _ in $(seq 1 600); do grep -q '^\[start\] ' "$log" 2>/dev/null && break; sleep 0.1; done
for _ in $(seq 1 600); do grep -q '^\[preload\] ' "$log" 2>/dev/null && break; sleep 0.1; done

# Opens additional menu n and closes it again; prints the opening's milliseconds (or with
# KVN_COUNT_ROWS the row widgets it made).
open_and_close() {
  local before made
  before=$(count_openings)
  made=$(cat "$rows_file" 2>/dev/null || echo 0)
  "$exe" --task "menu:$1" 2>/dev/null
  wait_openings $((before + 1))
  grep -- "$opening" "$log" | tail -n1 | sed -E 's/.*: ([0-9.]+) ms \(Warten ([0-9.]+),.*/\1 \2/' |
    awk '{ printf "%.1f\n", $1 - $2 }'
  "$exe" --task "menu:$1" 2>/dev/null  # the same menu again closes it
  sleep 0.3
  if [[ -n ${KVN_COUNT_ROWS:-} ]]; then
    sleep 1  # the debugger slows the program
    echo $(( ($(cat "$rows_file") - made) / 2 )) >>"$work/made"
  fi
}
median() { sort -n | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

for menu in 2 3 1 0; do open_and_close "$menu" >/dev/null; done  # every folder read once: warm
for label in "200 Einträge:0" "100000 Einträge:1"; do
  name=${label%%:*}
  menu=${label##*:}
  times=()
  : >"$work/made"
  perf_pid=""
  if [[ -n ${KVN_PERF:-} ]]; then
    perf record -q -k CLOCK_MONOTONIC -e cpu-clock -F 4000 -e sched:sched_switch --call-graph dwarf,65528 -t "$pid" \
      -o "$KVN_PERF/open-$menu.data" >/dev/null 2>&1 &
    perf_pid=$!
    sleep 0.5
  fi
  for _ in $(seq 1 "$runs"); do times+=("$(open_and_close "$menu")"); done
  if [[ -n $perf_pid ]]; then kill -INT "$perf_pid"; wait "$perf_pid" || true; fi
  printf '%-18s Median %s ms, min %s ms, max %s ms (%s Öffnungen)\n' "$name" \
    "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${times[@]}" | sort -n | head -n1)" \
    "$(printf '%s\n' "${times[@]}" | sort -n | tail -n1)" "$runs"
  if [[ -n ${KVN_COUNT_ROWS:-} ]]; then echo "  Zeilen-Widgets je Öffnung: $(tr '\n' ' ' <"$work/made")"; fi
done
sleep 1
rss() { awk -v key="$1:" '$1 == key {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status"; }
echo "Speicher mit fünf Menüs im Cache: ruhend $(rss VmRSS), Spitze $(rss VmHWM)"
grep -- "$opening" "$log" | tail -n1
# The log names a slow site at its 1st, 2nd, 4th, 8th … time with its longest so far.
longest=$(grep -o 'längstens [0-9.]* ms' "$log" | awk '{print $2}' | sort -n | tail -n1 || true)
if [[ -z $longest ]]; then
  echo "Längster UI-Thread-Schritt: keiner ab 16 ms"
else
  site=$(grep -F "längstens $longest ms" "$log" | head -n1 | sed -E 's/^\[langsam\] UI-Thread ([^ ]+) .*/\1/')
  echo "Längster UI-Thread-Schritt: $longest ms ($site)"
fi
