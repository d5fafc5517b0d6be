#!/usr/bin/env bash
# Builds the ZIP reader's libFuzzer target with clang (AddressSanitizer and UBSan) and runs it.
#   bench/fuzz/run_zip_fuzz.sh [seconds, default 60] [more libFuzzer options]
# The corpus grows in build/fuzz/zip-corpus; a crashing input lands in build/fuzz/ as
# crash-<hash>. Keep such an input in kvn-core/tests/data/zip/fuzz/ once it is fixed: the
# tests read every file there.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
shift || true
out="$top/build/fuzz"
mkdir -p "$out/zip-corpus" "$out/zip-seeds"

# The reader and the unpacking only: the sweep of unpacked folders runs threads and logs.
sources=(
  "$top"/kvn-core/src/zip/zip_{bytes,error,reader,unpack}.cpp
  "$top/kvn-core/src/lib/siphash.cpp" "$top/kvn-core/src/lib/unique_fd.cpp" "$top/kvn-core/src/text/utf8.cpp"
  "$top/kvn-core/src/entry/menu_entry.cpp" "$top/kvn-core/src/entry/menu_entry_parts.cpp"
  "$top/kvn-core/src/text/lowercase.cpp"
)
clang++ -std=c++2b -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$top/bench/fuzz/compat" -I "$top/kvn-core/src" \
  "$top/bench/fuzz/zip_fuzz.cpp" "${sources[@]}" -lz -licuuc -lfmt -o "$out/zip_fuzz"

# Seeds: small archives of the kinds the reader must understand.
python3 - "$out/zip-seeds" <<'PY'
import os, sys, zipfile
out = sys.argv[1]
def make(name, members, **kw):
    with zipfile.ZipFile(os.path.join(out, name), "w", **kw) as z:
        for member, data, method in members:
            z.writestr(zipfile.ZipInfo(member, (2020, 1, 2, 3, 4, 6)), data, compress_type=method)
S, D = zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED
make("plain.zip", [("dir/", b"", S), ("dir/a.txt", b"hello " * 20, D), ("b.bin", bytes(range(256)), S)])
limits = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = 10, 1
make("zip64.zip", [("x/y.txt", b"zip64 " * 10, D), ("z", b"stored data", S)])
zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = limits
with open(os.path.join(out, "plain.zip"), "rb") as f:
    plain = f.read()
with open(os.path.join(out, "prefixed.zip"), "wb") as f:
    f.write(b"#!/bin/sh\nexit 0\n" + plain)
PY
regressions="$top/kvn-core/tests/data/zip/fuzz"

# The archive and the unpack folder live in a private folder of the run, on a memory file
# system when there is one (ten times the runs of a disk); libFuzzer's own files in $out.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
cd "$out"
./zip_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 "$@" \
  zip-corpus zip-seeds $( [ -d "$regressions" ] && echo "$regressions" )
