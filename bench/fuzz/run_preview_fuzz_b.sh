#!/usr/bin/env bash
# Builds one libFuzzer target of the preview readers with clang (AddressSanitizer and UBSan)
# and runs it.
#   bench/fuzz/run_preview_fuzz_b.sh mail|picture|archive [seconds, default 60] [libFuzzer options]
# The corpus grows in build/fuzz/<target>-corpus; a crashing input lands in build/fuzz/ as
# crash-<hash>. Once the fault is fixed, keep the input in kvn-core/tests/preview/data/fuzz/<target>/
# with a test of that reader that reads it; this script takes every file there as a seed.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
target="${1:?mail, picture or archive}"
seconds="${2:-60}"
shift 2 || shift || true
out="$top/build/fuzz"
seeds="$out/$target-seeds"
mkdir -p "$out/$target-corpus" "$seeds"

core="$top/kvn-core/src"
case "$target" in
  mail)
    main=mail_preview_fuzz.cpp
    sources=("$core"/preview/mail_*.cpp "$core/text/base64.cpp" "$core/text/utf8.cpp")
    max_len=65536 ;;
  picture)
    main=picture_header_fuzz.cpp
    sources=("$core/preview/picture_header.cpp")
    max_len=8192 ;;
  archive)
    main=archive_summary_fuzz.cpp
    sources=("$core/preview/archive_summary.cpp" "$core"/zip/zip_reader.cpp "$core"/zip/zip_bytes.cpp "$core"/zip/zip_error.cpp "$core/lib/siphash.cpp" "$core/lib/unique_fd.cpp" "$core/text/utf8.cpp"
             "$core/entry/menu_entry.cpp" "$core/entry/menu_entry_parts.cpp" "$core/text/lowercase.cpp")
    max_len=8192 ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
clang++ -std=c++2b -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$top/bench/fuzz/compat" -I "$core" \
  "$top/bench/fuzz/$main" "${sources[@]}" -lz -licuuc -lfmt -o "$out/${target}_fuzz"

# Seeds: small inputs of the kinds each reader must understand.
/usr/bin/python3 - "$target" "$seeds" <<'PY'
import io, os, sys, zipfile
target, out = sys.argv[1], sys.argv[2]
def put(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
if target == "mail":
    put("plain.eml", b"From: =?UTF-8?Q?J=C3=B6rg?= <j@x>\r\nSubject: =?ISO-8859-1?B?4w==?=\r\n"
        b"Date: Tue, 12 Mar 2024 14:05:09 +0100\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\nGr=FC=\r\nsse\r\n")
    put("multi.eml", b"To: a@b\nContent-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/html; charset=latin1\n\n"
        b"<p>a &amp; b<br><style>x</style><li>i</p>\n--B\nContent-Disposition: attachment; filename*0*=utf-8''%E2%82; "
        b"filename*1*=%AC.txt\nContent-Transfer-Encoding: base64\n\nYQ==Yg==\n--B--\n")
elif target == "picture":
    from PIL import Image
    for fmt, ext in [("PNG", "png"), ("JPEG", "jpg"), ("GIF", "gif"), ("BMP", "bmp"), ("TIFF", "tif"), ("ICO", "ico"),
                     ("WEBP", "webp")]:
        buf = io.BytesIO()
        Image.new("RGBA" if fmt in ("PNG", "ICO", "WEBP") else "RGB", (7, 5)).save(buf, fmt)
        put("seed." + ext, buf.getvalue())
else:
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for name in ["docs/", "docs/a.txt", "b.txt", "x/y/z.txt"]:
            z.writestr(name, b"data")
    put("plain.zip", buf.getvalue())
PY
regressions="$top/kvn-core/tests/preview/data/fuzz/$target"

if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
cd "$out"
"./${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" "$@" \
  "$target-corpus" "$target-seeds" $( [ -d "$regressions" ] && echo "$regressions" )
