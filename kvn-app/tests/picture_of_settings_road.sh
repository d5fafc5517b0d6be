#!/usr/bin/env bash
# A picture run started with --settings pictures the settings window at its own size, with its
# pages and sample menu, not the menu beneath it nor a window squeezed to the headless screen;
# without --settings no settings window comes into the picture.
set -u
exe="$(realpath "$1")"
here="$(dirname "$0")"
. "$here/run_support.sh"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$HOME/Menü"
touch "$HOME/Menü/notiz.txt"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Menü" >"$config"
out="$work/out"
mkdir -p "$out"

saved_picture_run() {
  picture_run "$@"
  grep -qx "Bild gespeichert: $out/$1.png" "$work/stderr.$1" || fail "$1: no saved picture: $(cat "$work/stderr.$1")"
}
size() { python3 "$here/png_pixels.py" "$1" | head -n1; }

saved_picture_run menu --keys "Down" --key-gap 50 --snapshot "$out/menu.png"
# The window's build takes its time on a loaded machine: the run waits for it.
saved_picture_run settings --settings --keys "Wait Wait Wait" --key-gap 2000 --snapshot "$out/settings.png"
grep -q '^\[timing\] Einstellungen offen' "$work/stderr.settings" ||
  fail "the run did not open the settings window: $(cat "$work/stderr.settings")"
shown="$(size "$out/settings.png")"
width="${shown%x*}"
height="${shown#*x}"
# Twice the window's preferred size: 640 high and wider than its sidebar and page together.
[ "$height" = 1280 ] && [ "$width" -ge 1800 ] ||
  fail "the settings picture is $shown, not the settings window at its size (the menu is $(size "$out/menu.png"))"

saved_picture_run again --keys "Down" --key-gap 50 --snapshot "$out/again.png"
[ "$(size "$out/again.png")" = "$(size "$out/menu.png")" ] ||
  fail "without --settings the picture is $(size "$out/again.png"), the menu $(size "$out/menu.png")"

report
