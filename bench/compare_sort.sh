#!/usr/bin/env bash
# Natural sort of 1,000,000 generated file names: the names as the menu entries of one folder,
# sorted the way a menu's listing is ("name" mode, through sort_bench --sort-lines), against
# `sort -V` on the same file, by turns. Each run of either is a process of its own; our
# stages (loading the entries, the sort, writing) are shown once more with the first sort of
# a process beside repeated sorts in the same process. Argument: name count. KVN_SORT_BENCH
# names another build's sort_bench.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=${KVN_SORT_BENCH:-build/default/bench/sort_bench}
if [[ ! -x $bench ]]; then
  echo "build it first: cmake --build build/default --target sort_bench" >&2
  exit 1
fi
count=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

"$bench" --write-names "$work/names.txt" "$count"
echo "input: $(wc -l < "$work/names.txt") names, $(du -h "$work/names.txt" | cut -f1)"

ours=("$bench" --sort-lines)
theirs=(sort -V)
# By turns, so that a change in the machine's load touches both; each run a process of its own.
seconds() {
  local start=$EPOCHREALTIME
  "$@" < "$work/names.txt" > "$work/out.txt"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}
"${ours[@]}" < "$work/names.txt" > /dev/null  # the file in the page cache, the program loaded
"${theirs[@]}" < "$work/names.txt" > /dev/null
ratios=()
echo "by turns, seconds (menu sort / sort -V / ratio), load $(cut -d' ' -f1-3 /proc/loadavg):"
for _ in 1 2 3 4 5 6 7; do
  a=$(seconds "${ours[@]}")
  b=$(seconds "${theirs[@]}")
  r=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')
  ratios+=("$r")
  printf '  %.3f  %.3f  %.2f\n' "$a" "$b" "$r"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n 4p)
echo "menu sort takes $median of the time of sort -V (median of 7 turns), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "our stages, three processes (fresh process: the first sort; warm: 5 more sorts in it):"
for _ in 1 2 3; do
  "$bench" --sort-lines --times --repeat 5 < "$work/names.txt" > /dev/null
done
if [[ -x /usr/bin/time ]]; then
  echo
  /usr/bin/time -f "peak memory, menu sort: %M KB" "${ours[@]}" < "$work/names.txt" > /dev/null
  /usr/bin/time -f "peak memory, sort -V: %M KB" "${theirs[@]}" < "$work/names.txt" > /dev/null
fi
