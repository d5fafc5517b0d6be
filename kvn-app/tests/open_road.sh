#!/usr/bin/env bash
# Opening entries end to end: Return on a file starts the application the MIME lists name for
# its type, Return on a launcher starts its program, a hostile file name reaches the program
# as one argument and through no shell, a double click on a folder opens it in the configured
# file manager, and each opened entry's use is counted in the usage file. The programs are a
# recorder that writes its arguments, one file per start.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool missing (scripts/setup installs it)" >&2; exit 1; }
done
. "$tests/tray_support.sh"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
started_pids+=("$!")
for _ in $(seq 1 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

records="$work/records"
mkdir -p "$records"
recorder="$work/bin/recorder"
mkdir -p "$work/bin"
cat >"$recorder" <<'REC'
#!/bin/sh
# One file per start holding the arguments, each ended by a NUL.
out="$1"; shift
for arg in "$@"; do printf '%s\0' "$arg"; done >"$out/.part.$$"
mv "$out/.part.$$" "$out/$(date +%s%N)-$$"
REC
chmod +x "$recorder"

# The default application of text files: the recorder, through the user's MIME lists.
default_text_opener "$recorder" "$records"

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop/Ordner"
printf 'x\n' >"$desktop/Ordner/Innen.txt"
printf 'x\n' >"$desktop/Notiz.txt"
hostile="-Feindlich 'a' \"b\" \$(touch PWNED) \`touch PWNED\`; x
zz.txt"
printf 'x\n' >"$desktop/$hostile"
cat >"$desktop/Starter.desktop" <<DESK
[Desktop Entry]
Type=Application
Name=Starter
Exec=$recorder $records gestartet
DESK
chmod +x "$desktop/Starter.desktop"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\nsort = "usage"\nfile_manager = "%s"\nfile_manager_args = "%s %%1"\n' \
  "$recorder" "$records" >"$config"
usage="$XDG_CONFIG_HOME/korvelin/haeufigkeit.toml"

# The arguments of the n-th start, one per line (a newline inside shown as \n).
record() {
  local file
  file=$(ls "$records" | sort | sed -n "${1}p")
  [ -n "$file" ] || return 0
  python3 -c 'import sys; [print(a.decode("utf-8", "replace").replace("\n", "\\n")) for a in open(sys.argv[1], "rb").read().split(b"\0")[:-1]]' "$records/$file"
}
records_count() { ls "$records" | wc -l; }
wait_records() {
  for _ in $(seq 1 300); do
    [ "$(records_count)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "the recorder holds $(records_count) starts, $1 expected (last step: $2)"
  return 1
}
# The rows of text that level 0 shows now: the count, then the middle line of each.
level_rows() {
  local width height
  width=$(xwininfo -id "$win" 2>/dev/null | awk '/Width:/{print $NF}')
  height=$(xwininfo -id "$win" 2>/dev/null | awk '/Height:/{print $NF}')
  [ -n "$width" ] && python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || { echo 0; return; }
  python3 "$tests/row_bands.py" "$work/menu.png" 30 $((width - 10)) 40 $((height - 30))
}
# Waits until level 0 shows n rows; 30 s at most.
wait_rows() {
  for _ in $(seq 1 150); do
    [ "$(level_rows | head -n1)" -eq "$1" ] && return 0
    sleep 0.1
  done
  fail "level 0 shows $(level_rows | head -n1) rows, $1 expected ($2)"
  return 1
}
# A fresh menu with all four entries of the desktop: a shown one is closed first (Escape
# clears a search, the next one closes), then the tray click shows it again.
fresh_menu() {
  for _ in 1 2 3; do
    [ -z "$(menu_window)" ] && break
    xdotool key Escape
    for _ in $(seq 1 50); do [ -z "$(menu_window)" ] && break; sleep 0.1; done
  done
  wait_menu hidden "before a fresh menu" || return 1
  tray activate "$(tray_item 1)"
  wait_menu shown && wait_rows 4 "a fresh menu"
}
# Types a part of the name until the entry is the one row left, then Return.
open_by_name() {
  fresh_menu || return 1
  xdotool type --delay 80 "$1"
  wait_rows 1 "typed \"$1\"" && xdotool key Return
}

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
tray activate "$(tray_item 1)"
wait_menu shown || report

open_by_name notiz
wait_records 1 "Notiz.txt"
[ "$(record 1)" = "$desktop/Notiz.txt" ] || fail "the default application got: $(record 1)"

open_by_name feindlich
wait_records 2 "the hostile name"
expected=$(printf '%s' "$desktop/$hostile" | python3 -c 'import sys; print(sys.stdin.read().replace("\n", "\\n"))')
[ "$(record 2)" = "$expected" ] || fail "the hostile name arrived as: $(record 2)"
[ -n "$(find "$work" -name PWNED)" ] && fail "a shell ran the file name"

open_by_name starter
wait_records 3 "Starter.desktop"
[ "$(record 3)" = "gestartet" ] || fail "the launcher's program got: $(record 3)"

# Every opened entry's use is counted; a second opening counts again.
open_by_name notiz
wait_records 4 "Notiz.txt again"
for _ in $(seq 1 100); do grep -q 'Notiz.txt" = 2' "$usage" 2>/dev/null && break; sleep 0.1; done
grep -q 'Notiz.txt" = 2' "$usage" 2>/dev/null || fail "the usage file: $(cat "$usage" 2>/dev/null)"
grep -q 'Starter.desktop" = 1' "$usage" 2>/dev/null || fail "the launcher's use is not counted: $(cat "$usage" 2>/dev/null)"

# A double click on the folder opens it in the file manager. Typed until it is the one row:
# the usage order has put the opened entries before it by now.
fresh_menu
xdotool type --delay 80 ordner
wait_rows 1 'typed "ordner"'
mapfile -t level0 < <(level_rows)
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
xdotool mousemove $((wx + 40)) $((wy + ${level0[1]:-55})) click --repeat 2 --delay 60 1
wait_records 5 "the folder's double click"
[ "$(record 5)" = "$desktop/Ordner" ] || fail "the file manager got: $(record 5)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
