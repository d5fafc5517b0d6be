#!/usr/bin/env bash
# A scripted picture run that opens the preview with Space takes the preview's picture, at the
# end and at a shot after it opened, and the menu's again once the preview is closed: the
# picture shows the window the run brought up, not the menu beneath it.
set -u
exe="$(realpath "$1")"
here="$(dirname "$0")"
. "$here/run_support.sh"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Menü" >"$config"
# A picture of one colour, shown large by its preview and nowhere in the menu's own look.
magenta_png "$HOME/Menü/bunt.png" 200 150
out="$work/out"
mkdir -p "$out"

# A picture run whose picture must be saved as $out/NAME.png.
saved_picture_run() {
  picture_run "$@"
  grep -qx "Bild gespeichert: $out/$1.png" "$work/stderr.$1" || fail "$1: no saved picture"
}
# Pixels of the picture's colour as the preview draws it, a touch lighter or not.
magenta() {
  PYTHONPATH="$here" python3 -c 'import sys; from png_pixels import read_png
w, h, rows, n = read_png(sys.argv[1])
print(sum(1 for row in rows for i in range(0, len(row), n) if row[i] > 200 and row[i + 2] > 200 and row[i + 1] < 140))' "$1"
}
size() { python3 "$here/png_pixels.py" "$1" | head -n1; }

saved_picture_run menu --keys "Down" --key-gap 50 --snapshot "$out/menu.png"
saved_picture_run preview --keys "Down Space" --key-gap 50 --shots 4000 --snapshot "$out/preview.png"
grep -q '^\[timing\] Vorschau bis Bild\|würde Vorschau zeigen' "$work/stderr.preview" ||
  fail "the run did not open the preview: $(cat "$work/stderr.preview")"
[ "$(magenta "$out/menu.png")" -lt 500 ] || fail "the menu alone shows much of the picture: $(magenta "$out/menu.png")"
for file in "$out/preview-4000.png" "$out/preview.png"; do
  shown=$(magenta "$file")
  [ "${shown:-0}" -ge 3000 ] ||
    fail "$(basename "$file") shows no preview of the picture ($shown magenta pixels, $(size "$file"); the menu is $(size "$out/menu.png"))"
done

# Closed again with Space: the menu is what the run shows at its end.
saved_picture_run closed --keys "Down Space Space" --key-gap 300 --snapshot "$out/closed.png"
[ "$(size "$out/closed.png")" = "$(size "$out/menu.png")" ] ||
  fail "after the preview closed the picture is $(size "$out/closed.png"), the menu $(size "$out/menu.png")"

report
