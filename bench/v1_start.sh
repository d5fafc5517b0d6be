#!/usr/bin/env bash
# The version-1 step of the start, seen from the UI thread: the real program under its own
# Xvfb with openbox and a private session bus, started ROUNDS times (default 7) in each of
# three cases, each program given by turns within a round:
#   first start     no config.toml, no version-1 settings (the offer is decided at this start)
#   offer stands    config.toml present, position.toml says v1_offer = true, no version-1 settings
#   old settings    a first start with a version-1 settings file in ~/Dropbox (the window shows)
# Per start (bench/v1_start.py): the "[start] bis Ereignisschleife" total, the main thread's
# processor time from exec until it has been idle for 0.5 s with the search done, and the
# windows shown, and the longest UI-thread step of 16 ms or more the program logged ("[langsam]");
# medians per program and case (the step also as its range), then the load.
# `bash bench/v1_start.sh [ROUNDS] [EXE...]` (default: this build's korvelin). Needs root or a
# relaxed ptrace scope.
set -u
cd "$(dirname "$0")/.."
rounds=${1:-7}
shift || true
exes=("$@")
[ ${#exes[@]} -gt 0 ] || exes=("$PWD/build/default/bin/korvelin")
for exe in "${exes[@]}"; do
  [[ -x $exe ]] || { echo "not a program: $exe" >&2; exit 1; }
done
here=$PWD
. kvn-app/tests/run_support.sh
. kvn-app/tests/v1_support.sh
need_tools Xvfb openbox xdotool
own_display v1-start
window_manager --config-file /dev/null
own_session_bus
folder="$XDG_CONFIG_HOME/korvelin"
places="$folder/position.toml"
v1="$HOME/Dropbox/Apps/Korvelin/user.config"
mkdir -p "$HOME/Dropbox/Apps/Korvelin"

prepare() {
  rm -f "$folder/config.toml" "$places" "$v1" "$log"
  case "$1" in
    offer) printf 'language = "de"\n' >"$folder/config.toml"; printf 'v1_offer = true\n' >"$places" ;;
    old) v1_settings_file "$v1" 'PathDirectory=D:\Menü' ;;
  esac
}

results="$work/results"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for round in $(seq 1 "$rounds"); do
  for case in first offer old; do
    for index in "${!exes[@]}"; do
      prepare "$case"
      line=$(python3 "$here/bench/v1_start.py" "${exes[$index]}" "$log")
      echo "$index $case $line" >>"$results"
    done
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$results" "${exes[@]}" <<'PY'
import statistics, sys
path, exes = sys.argv[1], sys.argv[2:]
rows = {}
for line in open(path):
    parts = line.split()
    if len(parts) != 8:
        continue
    rows.setdefault((int(parts[0]), parts[1]), []).append([float(x) for x in parts[2:7]] + [parts[7]])
names = {"first": "first start", "offer": "offer stands", "old": "old settings"}
print(f"{'case':14} {'program':40} {'runs':>4} {'start line ms':>14} {'UI CPU ms':>16} {'windows':>8} "
      f"{'slow step ms':>16}")
for case in ("first", "offer", "old"):
    for index, exe in enumerate(exes):
        got = rows.get((index, case), [])
        if not got:
            print(f"{names[case]:14} {exe[-40:]:40} no runs")
            continue
        line = statistics.median(r[0] for r in got)
        cpu = [r[1] for r in got]
        windows = statistics.median(r[3] for r in got)
        slow = [r[4] for r in got]
        print(f"{names[case]:14} {exe[-40:]:40} {len(got):4} {line:14.1f} "
              f"{statistics.median(cpu):7.1f} ({min(cpu):.0f}-{max(cpu):.0f}) {windows:8.0f} "
              f"{statistics.median(slow):7.1f} ({min(slow):.0f}-{max(slow):.0f}) "
              f"{','.join(sorted(set(r[5] for r in got if r[5] != '-'))) or '-'}")
PY
echo "load (1, 5, 15 min): before $load_before, after $load_after"
