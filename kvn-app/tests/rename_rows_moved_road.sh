#!/usr/bin/env bash
# Renaming an entry with the real program while another program adds or removes a file above
# it, one file or many at once: the rename box moves with the entry and Return renames it to the
# typed name, instead of the box staying on screen with Return doing nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-moved
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anton Berta Cäsar; do printf 'x\n' >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
start_with_menu '^\[preload\] '

rename_box_holds() { read_out | grep -qxF "$(printf 'text\t%s\t%s' "$1" "$1")"; }
lists() { case "|$(rows)" in *"|$1|"*) return 0 ;; esac; return 1; }

# Each case: the entry renamed, what the other program does to which file above it, the new name.
while IFS=' ' read -r from change file to; do
  select_row "$from.txt" || continue
  xdotool key F2
  wait_until rename_box_holds "$from.txt" || { fail "$change $file: F2 opened no rename box on $from.txt"; continue; }
  case "$change" in
    removed) rm "$m/$file" ;;
    created) printf 'x\n' >"$m/$file" ;;
    # As many as the level shows without scrolling: a moved list ends the rename.
    burst) for n in $(seq -w 1 10); do printf 'x\n' >"$m/$file-$n.txt"; done; file="$file-10.txt" ;;
  esac
  if [ "$change" = removed ]; then wait_until eval '! lists "$file"'; else wait_until lists "$file"; fi ||
    fail "$change $file: the level did not follow: $(rows)"
  wait_until rename_box_holds "$from.txt" || fail "$change $file: the rename box of $from.txt went: $(rows)"
  xdotool type --delay 80 "$to"
  xdotool key Return
  wait_until test -f "$m/$to.txt" ||
    fail "$file $change above $from.txt: Return did not rename it to $to.txt: $(ls "$m" | tr '\n' '|')"
  wait_until eval '! read_out | grep -q "^text	$to"' || fail "$file $change: the rename box stayed after Return"
done <<'CASES'
Berta removed Anton.txt Bruno
Cäsar created Aaron.txt Cleo
Cleo burst Ab Dora
CASES

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
