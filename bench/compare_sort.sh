#!/usr/bin/env bash
# Natural sort of 1,000,000 generated file names: the menu sort (through sort_bench
# --sort-lines) against `sort -V`, on the same file in one run. Argument: name count.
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
  hyperfine --warmup 1 --runs 5 -n "natural sort (sort_bench --sort-lines)" "$ours" -n "sort -V" "$theirs"
else
  /usr/bin/time -f "natural sort (sort_bench --sort-lines): %e s" bash -c "$ours"
  /usr/bin/time -f "sort -V: %e s" bash -c "$theirs"
fi
if [[ -x /usr/bin/time ]]; then
  /usr/bin/time -f "peak memory, natural sort: %M KB" bash -c "$ours"
  /usr/bin/time -f "peak memory, sort -V: %M KB" bash -c "$theirs"
fi
