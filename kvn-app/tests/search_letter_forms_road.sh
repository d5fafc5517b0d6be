#!/usr/bin/env bash
# Typing a name in another case with the real program, where a letter's lower case has two
# forms: the Greek sigma (σ inside a word, ς at its end) and the Turkish dotted capital I. A
# name typed exactly as it shows, or in lower case, finds it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display search-letter-forms
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anton.txt ΟΔΟΣ.txt "οδος λίθος.txt" İstanbul.txt; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
hits() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | LC_ALL=C sort | tr '\n' '|'; }
hits_are() { [ "$(hits)" = "$1" ]; }

while IFS=' ' read -r typed expected; do
  xdotool type --delay 80 "$typed"
  wait_until hits_are "$expected" || fail "typing $typed found: $(hits)"
  xdotool key Escape
  wait_until row_states Anton.txt >/dev/null || fail "Escape did not clear the search $typed: $(hits)"
done <<'CASES'
ΟΔΟΣ ΟΔΟΣ.txt|οδος λίθος.txt|
οδος ΟΔΟΣ.txt|οδος λίθος.txt|
istanbul İstanbul.txt|
İSTANBUL İstanbul.txt|
CASES

kill -TERM "$pid"
wait_for_end
report
