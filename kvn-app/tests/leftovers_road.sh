#!/usr/bin/env bash
# What a killed run leaves behind goes at the next run: the program is killed (kill -9) while
# it pastes a big file, beside the temporary files its killed saves leave in the configuration
# folder; the next start sweeps the configuration folder, and the next paste into the menu
# folder its temporary copy. Files of the user with names alike but not the same stay. A clean
# end during a paste leaves no temporary copy at all.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop xclip
. "$tests/tray_support.sh"
window_manager

desktop="$HOME/Schreibtisch"
folder="$XDG_CONFIG_HOME/korvelin"
mkdir -p "$desktop"
printf 'x\n' >"$desktop/Alpha.txt"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\n' >"$config"
src="$work/quelle"
mkdir -p "$src"
head -c 200000000 /dev/zero >"$src/Gross.bin"
printf 'klein\n' >"$src/Klein.txt"

press() { xdotool key --delay 60 "$@"; }
clip=""
offer() {
  # The last owner ends before the next one takes the clipboard.
  [ -n "$clip" ] && kill "$clip" 2>/dev/null && wait "$clip" 2>/dev/null
  printf '%s' "$2" | xclip -quiet -selection clipboard -t "$1" -i >/dev/null 2>&1 &
  clip=$!
  wait_until clipboard_has "$1" || fail "xclip does not offer $1"
}
open_menu() {
  tray activate "$(tray_item 1)"
  wait_menu shown || report
  focus_menu
}

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
open_menu

# The big paste, killed while its temporary copy grows.
offer x-special/gnome-copied-files "$(printf 'copy\nfile://%s' "$src/Gross.bin")"
press ctrl+v
copy="$desktop/.Gross.bin.kvn-tmp"
for _ in $(seq 1 3000); do
  [ -e "$copy" ] && break
  [ -e "$desktop/Gross.bin" ] && break
  sleep 0.01
done
kill -KILL "$pid"
wait "$pid" 2>/dev/null
kill "$clip" 2>/dev/null
clip=""
if [ ! -e "$copy" ]; then
  # The copy was done before the kill: its temporary copy as a kill leaves it.
  echo "the paste ended before the kill; its temporary copy laid by hand" >&2
  rm -f "$desktop/Gross.bin"
  head -c 1000000 /dev/zero >"$copy"
fi
# The temporary files of saves killed halfway, named by the killed run's process id.
killed=$pid
left=(".config.toml.$killed-0.tmp" ".position.toml.$killed-3.tmp" ".reihenfolge.toml.$killed-1.tmp"
      ".config.toml.fehlerhaft.$killed-2.tmp")
for name in "${left[@]}"; do printf 'halb' >"$folder/$name"; done
# The user's own files with names alike.
users=("$folder/.config.toml.$killed-0.tmp.bak" "$folder/config.toml.$killed-4.tmp" "$folder/.notizen.txt.$killed-5.tmp"
       "$folder/.config.toml.x-6.tmp" "$desktop/Gross.bin.kvn-tmp" "$desktop/.Gross.bin.kvn-tmp.alt")
for file in "${users[@]}"; do printf 'meins' >"$file"; done

stop_watcher
start_watcher
start_program
wait_for_count "$all_stages" 2
config_swept() {
  local name
  for name in "${left[@]}"; do [ -e "$folder/$name" ] && return 1; done
  return 0
}
wait_until config_swept || fail "the start left the killed saves' files: $(ls -A "$folder" | tr '\n' ' ')"
[ -e "$copy" ] || fail "the start swept the menu folder already; that waits for a transfer into it"

wait_for_items 1
open_menu
offer x-special/gnome-copied-files "$(printf 'copy\nfile://%s' "$src/Klein.txt")"
press ctrl+v
wait_until test -f "$desktop/Klein.txt" || fail "Ctrl+V did not copy Klein.txt: $(ls -A "$desktop" | tr '\n' ' ')"
wait_until test ! -e "$copy" || fail "the paste left the killed paste's temporary copy: $(ls -A "$desktop" | tr '\n' ' ')"
kill "$clip" 2>/dev/null
for file in "${users[@]}"; do
  [ "$(cat "$file" 2>/dev/null)" = meins ] || fail "a file of the user went: $file"
done
grep -q "Übrig gebliebene Datei entfernt: $copy\$" "$log" || fail "the removal of $copy is not logged"

kill -0 "$pid" 2>/dev/null || fail "the program ended"

# A clean end while a paste runs, by SIGTERM and by a second start's --task quit: the paste
# stops, takes its temporary copy away and says so; no half file under the real name.
# Its room taken (a file of holes is copied at once, by its data alone), not written.
fallocate -l 4G "$src/Riesig.bin" || fail "no room for Riesig.bin"
big_copy="$desktop/.Riesig.bin.kvn-tmp"
end_during_paste() {
  local how="$1" count="$2"
  offer x-special/gnome-copied-files "$(printf 'copy\nfile://%s' "$src/Riesig.bin")"
  press ctrl+v
  wait_until test -s "$big_copy" || fail "the paste of Riesig.bin did not begin: $(ls -A "$desktop" | tr '\n' ' ')"
  if [ "$how" = term ]; then kill -TERM "$pid"; else second_start --task quit; fi
  wait_for_end
  kill "$clip" 2>/dev/null
  clip=""
  [ -e "$big_copy" ] && fail "the end by $how left the paste's temporary copy ($(stat -c %s "$big_copy") bytes)"
  [ -e "$desktop/Riesig.bin" ] && fail "the end by $how left Riesig.bin of $(stat -c %s "$desktop/Riesig.bin") bytes"
  [ "$(grep -cF "$src/Riesig.bin nicht kopiert nach $desktop: beim Beenden abgebrochen" "$log")" -eq "$count" ] ||
    fail "the end by $how does not log the interrupted paste"
}
end_during_paste term 1
rm -f "$big_copy"

stop_watcher
start_watcher
start_program
wait_for_count "$all_stages" 3
wait_for_items 1
open_menu
end_during_paste quit 2
report
