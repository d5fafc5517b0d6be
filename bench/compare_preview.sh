#!/usr/bin/env bash
# The preview's text and Markdown readers against `head -c 1M | iconv` on the same files:
# generated text and Markdown of 1 MB and 100 MB, made here and removed at the end. Each
# run is a process of its own (wall time through hyperfine when installed), then the peak
# memory of each side. The readers take the first MiB of a file, so both sizes should cost
# about the same; the 100 MB file shows that nothing reads it whole.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=build/default/bench/preview_bench
if [[ ! -x $bench ]]; then
  echo "build it first: cmake --build build/default --target preview_bench" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --write "$work/1mb.txt" 1000000 text
"$bench" --write "$work/100mb.txt" 100000000 text
"$bench" --write "$work/1mb.md" 1000000 markdown
"$bench" --write "$work/100mb.md" 100000000 markdown

for file in 1mb.txt 100mb.txt 1mb.md 100mb.md; do
  kind=text
  [[ $file == *.md ]] && kind=markdown
  ours="$bench --once $kind $work/$file > /dev/null"
  theirs="head -c 1M $work/$file | iconv -f UTF-8 -t UTF-8 > /dev/null"
  echo "== $file"
  if command -v hyperfine > /dev/null; then
    hyperfine --warmup 2 --runs 20 -n "$kind reader" "$ours" -n "head -c 1M | iconv" "$theirs"
  else
    /usr/bin/time -f "$kind reader: %e s" bash -c "$ours"
    /usr/bin/time -f "head -c 1M | iconv: %e s" bash -c "$theirs"
  fi
  /usr/bin/time -f "peak memory, $kind reader: %M KB" bash -c "$ours"
  /usr/bin/time -f "peak memory, head -c 1M | iconv (largest process): %M KB" bash -c "$theirs"
done
