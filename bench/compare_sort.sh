#!/usr/bin/env bash
# Natural sort of 1,000,000 generated file names: the names as the menu entries of one folder,
# sorted the way a menu's listing is ("name" mode, through sort_bench --sort-lines), against
# `sort -V` on the same file in one run. Each run of either is a process of its own; our
# stages (loading the entries, the sort, writing) are shown once more with the first sort of
# a process beside repeated sorts in the same process. Argument: name count.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=build/default/bench/sort_bench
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

ours="$bench --sort-lines < $work/names.txt > $work/ours.txt"
theirs="sort -V $work/names.txt > $work/sort-v.txt"
if command -v hyperfine > /dev/null; then
  hyperfine --warmup 1 --runs 5 -n "menu sort (sort_bench --sort-lines)" "$ours" -n "sort -V" "$theirs"
else
  /usr/bin/time -f "menu sort (sort_bench --sort-lines): %e s" bash -c "$ours"
  /usr/bin/time -f "sort -V: %e s" bash -c "$theirs"
fi
echo
echo "our stages, three processes (fresh process: the first sort; warm: 5 more sorts in it):"
for _ in 1 2 3; do
  "$bench" --sort-lines --times --repeat 5 < "$work/names.txt" > /dev/null
done
if [[ -x /usr/bin/time ]]; then
  echo
  /usr/bin/time -f "peak memory, menu sort: %M KB" bash -c "$ours"
  /usr/bin/time -f "peak memory, sort -V: %M KB" bash -c "$theirs"
fi
