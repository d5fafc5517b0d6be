#!/usr/bin/env bash
# The preview's e-mail reader and archive summary against Python on the same generated files
# of 1 MB and 100 MB, each run a process of its own: time and peak memory. Python reads the
# message with its email package (headers decoded, the parts walked and their payloads
# decoded) and the archive with zipfile (the directory read, files, folders and bytes
# counted). Run from the top folder after building preview_reader_bench.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=build/default/bench/preview_reader_bench
if [[ ! -x $bench ]]; then
  echo "build it first: cmake --build build/default --target preview_reader_bench" >&2
  exit 1
fi
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/mail.py" <<'PY'
import email, sys
from email.header import decode_header, make_header
msg = email.message_from_bytes(open(sys.argv[1], "rb").read())
fields = [str(make_header(decode_header(msg.get(n, "")))) for n in ("from", "to", "cc", "subject")]
date = email.utils.parsedate_tz(msg.get("date", ""))
body, names = None, []
for part in msg.walk():
    if part.is_multipart():
        continue
    name = part.get_filename()
    if name:
        names.append(name)
    elif body is None and part.get_content_type() == "text/plain":
        body = part.get_payload(decode=True).decode(part.get_content_charset() or "utf-8", "replace")
    else:
        part.get_payload(decode=True)
print(f"python: {len(body or '')} body characters, {len(names)} attachments")
PY
cat > "$work/zip.py" <<'PY'
import sys, zipfile
files = folders = size = 0
seen = set()
with zipfile.ZipFile(sys.argv[1]) as z:
    infos = z.infolist()
    for info in infos:
        name = info.filename.rstrip("/")
        parts = name.split("/")
        for k in range(1, len(parts)):
            seen.add("/".join(parts[:k]))
        if info.is_dir():
            seen.add(name)
        else:
            files += 1
            size += info.file_size
print(f"python: {len(infos)} entries, {files} files, {len(seen)} folders, {size} bytes")
PY

run() {  # label, command: the command's own line, then time and peak memory
  /usr/bin/time -f "  $1: %e s, peak %M KB" bash -c "$2"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
for size in 1048576 104857600; do
  "$bench" --make-mail "$work/m.eml" "$size"
  "$bench" --make-zip "$work/a.zip" "$size"
  echo "== $(( size / 1048576 )) MB message ($(stat -c %s "$work/m.eml") bytes)"
  for round in 1 2 3; do
    run "ours (round $round)" "$bench --mail $work/m.eml"
    run "python email (round $round)" "$python $work/mail.py $work/m.eml"
  done
  echo "== $(( size / 1048576 )) MB archive ($(stat -c %s "$work/a.zip") bytes)"
  for round in 1 2 3; do
    run "ours (round $round)" "$bench --archive $work/a.zip"
    run "python zipfile (round $round)" "$python $work/zip.py $work/a.zip"
  done
  run "zipinfo -t" "zipinfo -t $work/a.zip"
done
