#!/usr/bin/env bash
# Our search against `fzf --filter` over the same 1,000,000 file names, in one run.
# Both sides read the names from one file, search them and print the hits, best first; each
# run is a process of its own. Our loader (the names into menu entries) is timed alone as
# well, and our stages are shown with the first search of a process beside repeated searches
# in the same process.
# Run from the top folder after building the default preset: bench/compare_search.sh [queries...]
set -euo pipefail
cd "$(dirname "$0")/.."

bench=build/default/bench/search_bench
if [ ! -x "$bench" ]; then
  echo "compare_search: $bench missing; build first (scripts/build default)" >&2
  exit 1
fi
if ! command -v fzf >/dev/null; then
  echo "compare_search: fzf missing; run scripts/setup" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names="$work/names.txt"
"$bench" --write-names "$names" 1000000
echo "names: $(wc -l <"$names") lines, $(du -h "$names" | cut -f1)"

queries=("$@")
if [ ${#queries[@]} -eq 0 ]; then
  queries=("bericht" "dokumnte" "pro 2019" "xylophon")
fi

echo
echo "== our loader alone (the names into a million menu entries, no search)"
loader=("$bench" --names "$names")
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs 10 --style basic --command-name "korvelin loader" "$(printf '%q ' "${loader[@]}")"
else
  /usr/bin/time -f "korvelin loader: %e s wall, %U s user" "${loader[@]}"
fi

for query in "${queries[@]}"; do
  ours_hits=$("$bench" --names "$names" --query "$query" --fuzzy | wc -l)
  # fzf ends with status 1 when nothing matches
  fzf_hits=$({ fzf --filter "$query" <"$names" || true; } | wc -l)
  echo
  echo "== query \"$query\": korvelin $ours_hits hits, fzf $fzf_hits hits"
  echo "our stages, three processes (fresh process: the first search; warm: 10 more in it):"
  for _ in 1 2 3; do
    "$bench" --names "$names" --query "$query" --fuzzy --times --repeat 10 >/dev/null
  done
  ours=("$bench" --names "$names" --query "$query" --fuzzy)
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs 10 --style basic --ignore-failure \
      --command-name "korvelin search" "$(printf '%q ' "${ours[@]}") >/dev/null" \
      --command-name "fzf --filter" "fzf --filter $(printf '%q' "$query") <$(printf '%q' "$names") >/dev/null"
  else
    /usr/bin/time -f "korvelin search: %e s wall, %U s user" "${ours[@]}" >/dev/null
    /usr/bin/time -f "fzf --filter:    %e s wall, %U s user" fzf --filter "$query" <"$names" >/dev/null || true
  fi
done
