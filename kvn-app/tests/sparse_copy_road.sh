#!/usr/bin/env bash
# Files of 100 GB that hold almost nothing but holes (disk images, sparse downloads), copied
# and moved in the menu onto a small stick with the real program: each takes the room of its
# data, not of 100 GB of zeros written out, so it fits and reads back the same at both ends;
# the copied source stays as it was, the moved one is gone only once it arrived.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
own_mount_table "$0" "$@"
need_tools Xvfb openbox xdotool dbus-daemon xclip truncate
own_display sparse-copy
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
own_drive "$m/Stick"
# Sorted first on the stick: Right puts the keyboard on it.
printf 'n\n' >"$m/Stick/Notiz.txt"
big=$((100 * 1024 * 1024 * 1024))
image="$m/Platte.img"
second="$m/Zweites.img"
for file in "$image" "$second"; do
  truncate -s 100G "$file"
  printf 'anfang' | dd of="$file" conv=notrunc status=none
  printf 'ende' | dd of="$file" bs=1 seek=$((big - 4)) conv=notrunc status=none
done
[ "$(stat -c %b "$image")" -lt 1000 ] || { echo "this file system keeps no holes" >&2; exit 77; }
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
offered() { clipboard_out x-special/gnome-copied-files 2>/dev/null; }
offers() { [ "$(offered)" = "$1" ]; }
copy="$m/Stick/Platte.img"
ends_of() { printf '%s|%s' "$(head -c 6 "$1")" "$(tail -c 4 "$1")"; }

select_row Platte.img
press ctrl+c
wait_until offers "$(printf 'copy\nfile://%s' "$image")" || fail "Ctrl+C on Platte.img offers: $(offered)"
select_row Stick
press Right
wait_until row_selected Notiz.txt || { fail "the stick's level did not take the keyboard"; report; }
press ctrl+v
wait_for_log "^Kopiert: $copy\$|nicht kopiert nach $m/Stick" || report
grep -qxF "Kopiert: $copy" "$log" || { fail "the copy onto the stick failed: $(grep -F 'nicht kopiert' "$log")"; report; }
whole() { [ "$(stat -c %s "$1" 2>/dev/null)" = "$big" ] && [ "$(ends_of "$1" 2>/dev/null)" = "anfang|ende" ]; }
whole "$copy" || fail "the copy is $(stat -c %s "$copy" 2>&1) bytes and reads '$(ends_of "$copy" 2>&1)' at its ends"
whole "$image" || fail "the copied source changed"

# Cut in the menu and pasted there: moved across drives, a copy and a delete.
press Left
select_row Zweites.img
press ctrl+x
wait_until offers "$(printf 'cut\nfile://%s' "$second")" || fail "Ctrl+X on Zweites.img offers: $(offered)"
select_row Stick
press Right
wait_until row_selected Notiz.txt || { fail "the stick's level did not take the keyboard again"; report; }
press ctrl+v
moved="$m/Stick/Zweites.img"
wait_for_log "^Verschoben: $moved\$|nicht verschoben nach $m/Stick" || report
grep -qxF "Verschoben: $moved" "$log" || fail "the move onto the stick failed: $(grep -F 'nicht verschoben' "$log")"
if whole "$moved"; then
  [ ! -e "$second" ] || fail "the moved file stayed in the menu folder too"
else
  fail "the moved file is $(stat -c %s "$moved" 2>&1) bytes on the stick$([ -e "$second" ] || echo ', and gone from the menu folder')"
fi
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
