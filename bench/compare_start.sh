#!/usr/bin/env bash
# Time from exec to the event loop (its entry, and the first rest of 50 ms) and peak memory
# after the start, the way a desktop starts the program: five menus configured (five_menus.sh's
# set), a tray host on the session bus (the tests' StatusNotifierWatcher stand-in), openbox on
# its own Xvfb; copyq started the same way (`copyq --start-server`) in the same runs, by turns,
# medians of several starts. Needs root or a relaxed ptrace scope to read a process's current
# system call. Arguments: runs (default 7). KVN_EXE names the build to time; KVN_OLD_EXE adds
# other builds by turns (paths separated by colons).
# Then the program's own "[start]" line, each stage's median over the starts of each build.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
if [[ ! -x $exe ]]; then
  echo "build it first: cmake --build --preset default --target korvelin" >&2
  exit 1
fi
command -v copyq >/dev/null || { echo "copyq is missing: scripts/setup installs it" >&2; exit 1; }
runs=${1:-7}
# The tests' own helpers: a fresh `work` folder and a private session bus.
. kvn-app/tests/run_support.sh
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; cleanup_run' EXIT

. bench/five_menus.sh
five_menus_setup

own_session_bus

/usr/bin/python3 kvn-app/tests/tray_watcher.py serve "$work/items" >"$work/watcher.out" 2>&1 &
pids+=("$!")
for _ in $(seq 1 200); do grep -q ready "$work/watcher.out" && break; sleep 0.05; done
grep -q ready "$work/watcher.out" || { echo "the tray host did not start: $(cat "$work/watcher.out")" >&2; exit 1; }

builds=("$exe")
if [[ -n ${KVN_OLD_EXE:-} ]]; then IFS=: read -ra more <<<"$KVN_OLD_EXE"; builds+=("${more[@]}"); fi
cases=()
for i in "${!builds[@]}"; do cases+=(--case "korvelin $i=${builds[$i]}"); done
cases+=(--case "copyq --start-server=copyq --start-server")
# The preloaded mark of each program's entry into its event loop (bench/loop_mark.c).
mark=${KVN_LOOP_MARK:-$PWD/build/default/bench/libloop_mark.so}
mark_args=()
[[ -f $mark ]] && mark_args=(--loop-mark "$mark")
python3 bench/start_probe.py --keep-env --by-turns --runs "$runs" --work "$work" "${mark_args[@]}" "${cases[@]}"

# Each case's log lies in its own state folder (home0, home1, ... in the order above).
stage_medians() {
  grep -h '^\[start\] bis Ereignisschleife' "$1"/state/Korvelin/Korvelin.log* 2>/dev/null | python3 -c '
import re, statistics, sys
rows = [dict((m[0], float(m[1])) for m in re.findall(r"([^(,]+?) ([0-9.]+)(?=,|\))", line)) |
        {"gesamt": float(re.search(r": ([0-9.]+) ms", line)[1])} for line in sys.stdin]
if rows:
    names = list(rows[0])
    print(f"  [start] of {len(rows)} starts, medians: " +
          ", ".join(f"{n.strip()} {statistics.median(r.get(n, 0) for r in rows):.1f}" for n in names))'
}
for i in "${!builds[@]}"; do echo "korvelin $i: ${builds[$i]}"; stage_medians "$work/home$i"; done
