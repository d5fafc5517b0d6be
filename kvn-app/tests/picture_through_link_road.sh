#!/usr/bin/env bash
# A picture run's picture named by a link or a pipe goes where the name leads, as a shell's
# redirection would: the linked file holds the new picture and the link stays, a reader on the
# pipe gets the picture and the pipe stays. A plain file is still replaced whole.
set -u
exe="$(realpath "$1")"
here="$(dirname "$0")"
. "$here/run_support.sh"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$HOME/Menü"
: >"$HOME/Menü/eins.txt"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Menü" >"$config"
out="$work/out"
mkdir -p "$out/pictures"

is_png() { [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; }

# A link to a picture in another folder, the older picture there.
echo old >"$out/pictures/latest.png"
ln -s pictures/latest.png "$out/link.png"
picture_run link --keys "" --snapshot "$out/link.png"
grep -qx "Bild gespeichert: $out/link.png" "$work/stderr.link" || fail "link: no saved picture: $(grep Bild "$work/stderr.link")"
[ -L "$out/link.png" ] || fail "the link was replaced by a file"
is_png "$out/pictures/latest.png" || fail "the linked picture was not written: $(head -c 20 "$out/pictures/latest.png")"

# A pipe with a reader.
mkfifo "$out/pipe"
timeout 60 cat "$out/pipe" >"$out/read.png" &
reader=$!
picture_run pipe --keys "" --snapshot "$out/pipe"
[ -p "$out/pipe" ] || fail "the pipe was replaced by a file"
# The reader ends when the writer closes the pipe; where nobody writes to it, it is ended.
reader_done() { ! kill -0 "$reader" 2>/dev/null; }
wait_seconds=10 wait_until reader_done || kill "$reader" 2>/dev/null
wait "$reader" 2>/dev/null
is_png "$out/read.png" || fail "the pipe's reader got no picture: $(grep Bild "$work/stderr.pipe")"

# A pipe nobody reads: the run does not wait for a reader.
picture_run unread --keys "" --snapshot "$out/pipe"
grep -q '^Bild nicht gespeichert: ' "$work/stderr.unread" || fail "a pipe without a reader: $(grep Bild "$work/stderr.unread")"

# A plain file: replaced, so that a reader sees the old picture or the new one.
echo old >"$out/plain.png"
inode=$(stat -c %i "$out/plain.png")
picture_run plain --keys "" --snapshot "$out/plain.png"
is_png "$out/plain.png" || fail "the plain file was not written"
[ "$(stat -c %i "$out/plain.png")" != "$inode" ] || fail "the plain file was written in place"

report
