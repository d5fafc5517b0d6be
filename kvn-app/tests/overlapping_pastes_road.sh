#!/usr/bin/env bash
# One big file pasted twice into the menu folder from a slow drive, the second paste begun
# while the first still copies: each copies under a temporary name of its own, so the file
# arrives whole under its name and as "Gross 2.bin", no half file ever stands under either
# name, both pastes say they copied, and no temporary copy stays.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip cmp
need_fuse
own_display overlapping-pastes
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'a\n' >"$m/Akte.txt"
head -c 6000000 /dev/urandom >"$work/gross.src"
size=$(stat -c %s "$work/gross.src")
# The drive's reads of the first and the second opening of Gross.bin wait at their gates.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
touch "$dead" "$dead.1" "$dead.2"
start_blocking_drive "$drive" "$dead" gates "Gross.bin=$work/gross.src"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
xclip -quiet -selection clipboard -t x-special/gnome-copied-files -i >/dev/null 2>&1 \
  < <(printf 'copy\nfile://%s' "$drive/Gross.bin") &
clip=$!
started_pids+=("$clip")
wait_until clipboard_has x-special/gnome-copied-files || fail "xclip does not offer the file"
listing() { ls -A "$m" | tr '\n' ' '; }
copied_lines() { log_count "^Kopiert: $m/Gross( 2)?\.bin\$"; }
failed_lines() { grep -F "$drive/Gross.bin nicht kopiert" "$log"; }
# Whatever stands under a final name is the whole file.
whole_or_absent() {
  local name
  for name in "Gross.bin" "Gross 2.bin"; do
    [ -e "$m/$name" ] || continue
    cmp -s "$work/gross.src" "$m/$name" ||
      { fail "$name holds $(stat -c %s "$m/$name") of $size bytes ($1)"; return 1; }
  done
}

press ctrl+v
wait_until test -e "$dead.1.waits" || { fail "the first paste did not begin: $(listing)"; report; }
press ctrl+v
wait_until test -e "$dead.2.waits" || { fail "the second paste did not begin: $(listing)"; report; }

# The first paste ends while the second still waits.
rm -f "$dead.1"
wait_until sh -c "[ \"\$(grep -Ec '^Kopiert: |nicht kopiert' '$log')\" -ge 1 ]" || fail "the first paste did not end"
whole_or_absent "the second paste still copies"
[ -e "$m/Gross.bin" ] || fail "the first paste placed no Gross.bin: $(listing)"

rm -f "$dead.2"
wait_until sh -c "[ \"\$(grep -Ec '^Kopiert: |nicht kopiert' '$log')\" -ge 2 ]" || fail "the second paste did not end"
whole_or_absent "both pastes ended"
[ "$(copied_lines)" -eq 2 ] || fail "not both pastes say they copied: $(grep -E 'Kopiert|kopiert' "$log" | tr '\n' '|')"
prints_nothing failed_lines || fail "a paste says it failed: $(failed_lines | tr '\n' '|')"
[ -e "$m/Gross 2.bin" ] || fail "the second paste did not arrive as Gross 2.bin: $(listing)"
[ "$(ls -A "$m" | grep -c 'kvn-tmp')" -eq 0 ] || fail "a temporary copy stayed: $(listing)"

kill -TERM "$pid"
wait_for_end
report
