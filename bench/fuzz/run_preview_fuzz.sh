#!/usr/bin/env bash
# Builds one of the preview readers' libFuzzer targets with clang (AddressSanitizer and
# UBSan) and runs it.
#   bench/fuzz/run_preview_fuzz.sh text|markdown [seconds, default 60] [more libFuzzer options]
# The corpus grows in build/fuzz/<target>-corpus; a crashing input lands in build/fuzz/ as
# crash-<hash>. Keep such an input in kvn-core/tests/data/preview/fuzz/ once it is fixed:
# the tests read every file there.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
target="${1:?text or markdown}"
shift
seconds="${1:-60}"
shift || true
case "$target" in
  text | markdown) ;;
  *) echo "unknown target: $target (text or markdown)" >&2; exit 2 ;;
esac
out="$top/build/fuzz"
mkdir -p "$out/$target-corpus" "$out/$target-seeds"

sources=("$top"/kvn-core/src/preview/preview_text.cpp "$top/kvn-core/src/text/utf8.cpp"
  "$top/kvn-core/src/lib/unique_fd.cpp")
[ "$target" = markdown ] && sources+=("$top/kvn-core/src/preview/markdown.cpp")
clang++ -std=c++2b -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$top/bench/fuzz/compat" -I "$top/kvn-core/src" \
  "$top/bench/fuzz/${target}_fuzz.cpp" "${sources[@]}" -lfmt -o "$out/${target}_fuzz"

# Seeds: small texts of the kinds the readers must understand.
python3 - "$out/$target-seeds" <<'PY'
import os, sys
out = sys.argv[1]
seeds = {
    "utf8.txt": "Grüße aus Köln\r\nzweite\tZeile\n".encode(),
    "utf16le.txt": "\ufeffUTF-16 mit Marke\n".encode("utf-16-le"),
    "utf16be.txt": "ohne Marke 😀\n".encode("utf-16-be"),
    "cp1252.txt": "Anführung „x“ € œ\n".encode("cp1252"),
    "table.csv": b'name;"quoted ""x""";3\r\n"multi\nline",b,c\n\n',
    "data.json": b'{"a":[1,2,{}],"b":{"c":"' + b"x" * 170 + b'"},"d":[]}',
    "doc.md": "# Title #\n\nText  \nmore <br> ![alt](x.png) `code <b>`\n\n- a\n  - [x] b\n    1) c\n\n"
              "> > quote\nlazy\n\n```py\n# code\n```\n\n| a | b |\n|---|:-:|\n| c \\| d | e |\n\n"
              "<!-- hidden\n-->\n<div>\n***\nSetext\n===\n".encode(),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
PY
regressions="$top/kvn-core/tests/data/preview/fuzz"
cd "$out"
"./${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$@" \
  "$target-corpus" "$target-seeds" $( [ -d "$regressions" ] && echo "$regressions" )
