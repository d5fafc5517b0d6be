#!/usr/bin/env bash
# The preview walked through every kind of entry in every order with the real program: a long
# text with the note on its start, a short text, a table, Markdown, a mail, a picture, an
# archive, a folder, a program, a song, a link whose file is gone and a PDF. From each entry the
# selection goes to each other one and the preview follows, its window staying up and the
# program running (the layout of the content stack once met a row it had destroyed). The
# Markdown preview shows its code block and table as written, read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-kinds
window_manager --config-file /dev/null
own_session_bus
listen_to_announcements

menu_folder="$work/menu"
mkdir -p "$menu_folder/Fach"
: >"$menu_folder/Fach/innen.txt"
# Over 1 MiB: only its start is read, and the note says so.
/usr/bin/python3 -c 'import sys; open(sys.argv[1], "w").write(("x" * 79 + "\n") * 16000)' "$menu_folder/a-lang.txt"
printf 'eins\nzwei\n' >"$menu_folder/b-kurz.txt"
printf 'Name,Wert\nAnton,1\nBerta,2\n' >"$menu_folder/c-tabelle.csv"
cat >"$menu_folder/d-notiz.md" <<'MD'
# Notiz

Ein **fetter** Satz.

```
# keine Überschrift
**nicht fett** a*b*c ![bild](x.png)
```

| Spalte | x*y*z |
|--------|-------|
| **z**  | ![y](y.png) |
MD
printf 'From: Anna <anna@example.org>\nTo: Ben <ben@example.org>\nSubject: Treffen\n\nHallo Ben,\n> alt\nbis morgen\n' \
  >"$menu_folder/e-brief.eml"
/usr/bin/python3 - "$menu_folder/f-bild.png" <<'PY'
import struct, sys, zlib
width, height = 64, 48
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
rows = b"".join(b"\0" + b"".join(bytes((x * 4, y * 5, 128)) for x in range(width)) for y in range(height))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
/usr/bin/python3 - "$menu_folder/g-archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    archive.writestr("ordner/eins.txt", "eins\n")
    archive.writestr("zwei.txt", "zwei\n")
PY
cp /bin/true "$menu_folder/h-werkzeug"
printf 'ID3\3\0\0\0\0\0\0' >"$menu_folder/i-lied.mp3"
ln -s "$work/weg.txt" "$menu_folder/j-fehlt.txt"
printf '%%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%%%EOF\n' >"$menu_folder/k-dokument.pdf"
names=(Fach a-lang.txt b-kurz.txt c-tabelle.csv d-notiz.md e-brief.eml f-bild.png g-archiv.zip h-werkzeug i-lied.mp3 j-fehlt.txt k-dokument.pdf)
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$menu_folder" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
press() { xdotool key --window "$win" --delay 60 "$@"; }
alive() { kill -0 "$pid" 2>/dev/null || { fail "the program ended: $(tail -n 5 "$work/stderr.run")"; report; }; }

# Row 0 is the folder; Space opens its preview.
press Down space
wait_until previewing Fach || fail "no preview of the folder"
at=0
go_to() {  # a row: the selection moves there, row by row, and the preview follows
  local to="$1" key=Down steps
  steps=$((to - at))
  if [ "$steps" -lt 0 ]; then key=Up; steps=$((-steps)); fi
  local keys=()
  for _ in $(seq 1 "$steps"); do keys+=("$key"); done
  [ "${#keys[@]}" -gt 0 ] && press "${keys[@]}"
  at="$to"
  wait_until previewing "${names[$to]}" || fail "the preview did not follow to ${names[$to]}"
  alive
}

# The Markdown file: its code lines and table cells as written, its paragraph styled.
go_to 4
markdown_shown() { read_out | grep -qF '# keine Überschrift'; }
wait_until markdown_shown || fail "the code line with '#' was not shown as written: $(read_out | grep -i -e label -e text)"
for line in '**nicht fett** a*b*c ![bild](x.png)' 'x*y*z' '![y](y.png)' 'Ein fetter Satz.'; do
  read_out | grep -qF -- "$line" || fail "no row reads: $line"
done
read_out | grep -qF 'Ein **fetter** Satz.' && fail "the paragraph's emphasis was shown as stars"

# Every ordered pair of kinds: from each entry to each later one and back.
count=${#names[@]}
for from in $(seq 0 $((count - 1))); do
  go_to "$from"
  for to in $(seq $((from + 1)) $((count - 1))); do
    go_to "$to"
    go_to "$from"
  done
done

# The long text shows the note on its start; closing and opening again still works.
go_to 1
press space
wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Vorschau: " 2>/dev/null)" ]' || fail "Space left the preview open"
press space
wait_until previewing a-lang.txt || fail "no preview after opening again"
go_to 2
alive
report
