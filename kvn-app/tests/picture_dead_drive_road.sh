#!/usr/bin/env bash
# A picture run whose pictures go to a drive that stops answering: the run's key steps go on
# at their times, the pictures the drive does not take are told of as not saved, and the run
# ends its event loop all the same, rather than hang on the drive with its picture unsaid.
set -u
exe="$(realpath "$1")"
here="$(dirname "$0")"
. "$here/run_support.sh"
unset DISPLAY WAYLAND_DISPLAY
need_fuse

mkdir -p "$HOME/Menü"
touch "$HOME/Menü/eins.txt" "$HOME/Menü/zwei.txt"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Menü" >"$config"
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" written
touch "$dead.create"

# A shot while the drive hangs, a key step after it, and the run's own picture at its end.
"$exe" --keys "Down Wait Wait Down" --key-gap 500 --shots 900 --snapshot "$drive/bild.png" 2>"$work/stderr.run" &
pid=$!
started_pids+=("$pid")
logged() { grep -c -- "$1" "$work/stderr.run"; }
ended() { [ "$(logged '^Beendet: Skriptlauf zu Ende$')" -eq 1 ]; }
wait_until ended || fail "the run did not end while the drive hung: $(grep -v propagateSizeHints "$work/stderr.run")"
[ "$(logged '^Taste Down: ')" -eq 2 ] || fail "the key steps after the shot did not run: $(grep '^Taste' "$work/stderr.run")"
for picture in "$drive/bild-900.png" "$drive/bild.png"; do
  grep -qxF "Bild nicht gespeichert: das Laufwerk antwortet nicht ($picture)" "$work/stderr.run" ||
    fail "no word of the unsaved picture $picture"
done
[ "$(logged '^Bild gespeichert: ')" -eq 0 ] || fail "a picture the drive did not take was said to be saved"

# Once the drive answers again the process is gone.
rm -f "$dead.create"
wait_for_end

report
