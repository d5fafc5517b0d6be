#!/usr/bin/env bash
# Return pressed right after the last typed letters, with the real program, while the search of
# the typed text still runs on its worker: the first hit of the whole text opens, instead of
# the row that was selected before those letters (a wrong file) or nothing. In a folder of
# 30,000 files, and in a small folder searched through its sub-folders; and Down right after
# typing moves from the first hit of the whole text to the second.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display typed-return
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

record_opens
opened() { cat "$records"/* 2>/dev/null; }
search_is() { read_out_has "$(printf 'text\tSuche: %s\t' "$1")"; }
opened_is() { [ "$(opened)" = "$1" ]; }
# All keys in one go, as a fast typist's reach the program before a search comes back.
keys_at_once() { xdotool key --window "$win" --delay 0 "$@"; }
# Waits for the one file opened by the last keys, checks it and forgets it.
expect_opened() {
  wait_until prints opened || true
  opened_is "$1" || fail "$2: $(opened | tr '\n' ' ')"
  rm -f "$records"/*
}

big="$work/Gross"
mkdir -p "$big"
python3 -c 'import os, sys
for i in range(30000): open(os.path.join(sys.argv[1], "datei%05d.txt" % i), "w").close()' "$big"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$big" >"$config"
start_with_menu '^\[preload\] '
for n in 1234 2345 3456; do
  xdotool type --delay 80 datei
  wait_until row_selected datei00000.txt || fail "typing datei selected no first hit"
  keys_at_once 0 ${n:0:1} ${n:1:1} ${n:2:1} ${n:3:1} Return
  expect_opened "$big/datei0$n.txt" "Return right after typing datei0$n opened"
  xdotool key --window "$win" Escape
  wait_until search_is "" || fail "Escape did not clear the search"
done
xdotool type --delay 80 datei
wait_until row_selected datei00000.txt || fail "typing datei selected no first hit"
keys_at_once 0 7 7 Down Return
expect_opened "$big/datei07701.txt" "Down and Return right after typing datei077 opened"
kill -TERM "$pid"
wait_for_end

small="$work/Klein"
mkdir -p "$small/Unterordner"
printf 'x\n' >"$small/Anton.txt"
printf 'x\n' >"$small/Unterordner/Berta.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nsearch_subfolders = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$small" >"$config"
start_with_menu '^\[preload\] '
select_row Anton.txt
keys_at_once b e r Return
expect_opened "$small/Unterordner/Berta.txt" "Return right after typing ber on the selected Anton.txt opened"

kill -TERM "$pid"
wait_for_end
report
