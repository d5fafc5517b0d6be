#!/usr/bin/env bash
# Scripted runs with the real program: pictures at the end and at given times, checked by
# pngcheck, by size and by a few pixels; two runs draw the same picture; nothing is written
# under the home and XDG folders; a run without a picture ends on time.
set -u
exe="$(realpath "$1")"
here="$(dirname "$0")"
. "$here/run_support.sh"

if ! command -v pngcheck >/dev/null; then
  echo "pngcheck missing; scripts/setup installs it" >&2
  exit 77
fi

out="$work/out"
mkdir -p "$out"
state_list() { (cd "$work" && find home config data cache state runtime -printf '%p %s %T@\n' | sort); }
before=$(state_list)

# A scripted run that must log its end.
script_run() {
  picture_run "$@"
  grep -qx 'Beendet: Skriptlauf zu Ende' "$work/stderr.$1" || fail "$1: no end line"
}

check_picture() {
  local file="$1"
  pngcheck -q "$file" >/dev/null || fail "pngcheck refuses $file"
  # The menu window drawn at scale 2: the (empty) menu folder's level, its heading band
  # at the top, opaque and not the black of an undrawn window.
  mapfile -t facts < <(python3 "$here/png_pixels.py" "$file" 0,0 4,4)
  local width=${facts[0]%x*} height=${facts[0]#*x}
  if [ $((width % 2)) -ne 0 ] || [ $((height % 2)) -ne 0 ] || [ "$width" -lt 200 ] || [ "$height" -lt 100 ]; then
    fail "$file is ${facts[0]}, no menu at scale 2"
  fi
  for pixel in "${facts[@]:1}"; do
    case "$pixel" in
      000000ff | *00) fail "$file: pixel $pixel of the heading is black or see-through" ;;
      *ff) ;;
      *) fail "$file: pixel $pixel of the heading is not opaque" ;;
    esac
  done
}

# Keys, then the picture at the end; the same run again gives the same bytes.
script_run first --keys "Down Wait ^Down Enter" --key-gap 50 --snapshot "$out/m.png"
grep -qx "Bild gespeichert: $out/m.png" "$work/stderr.first" || fail "no saved-picture line"
check_picture "$out/m.png"
cp "$out/m.png" "$out/first.png"
echo stale >"$out/m.png"
script_run second --keys "Down Wait ^Down Enter" --key-gap 50 --snapshot "$out/m.png"
cmp -s "$out/m.png" "$out/first.png" || fail "two runs drew different pictures (or the old file stayed)"

# Shots at given times beside the picture; a relative picture path is taken from the
# working folder of the start.
(cd "$out" && script_run shots --keys Down --key-gap 50 --shots "900,1000" --snapshot m2.png)
for file in "$out/m2-900.png" "$out/m2-1000.png" "$out/m2.png"; do
  [ -f "$file" ] && check_picture "$file" || fail "missing picture $file"
done
[ "$(ls "$out" | grep -c '^m2')" -eq 3 ] || fail "unexpected pictures: $(ls "$out")"

# No key words: the picture is still taken and the run ends.
script_run empty --keys "" --snapshot "$out/e.png"
check_picture "$out/e.png"

# A picture that cannot be written is logged; the run still ends.
script_run unwritable --keys "" --snapshot "$out/missing/x.png"
grep -q '^Bild nicht gespeichert: ' "$work/stderr.unwritable" || fail "no line for the unwritable picture"
[ -e "$out/missing" ] && fail "the picture's folder was created"

# Keys with the display and no picture: the run ends by itself.
if [ -n "${DISPLAY:-}" ]; then
  script_run display --keys "Down Down" --key-gap 20
  grep -q '^Bild' "$work/stderr.display" && fail "a run without --snapshot took a picture"
fi

after=$(state_list)
[ "$before" = "$after" ] || fail "the runs changed the home or XDG folders: $(diff <(echo "$before") <(echo "$after"))"

report
