#!/usr/bin/env bash
# Pasting a search with Ctrl+V, with the real program: words parted by a tab (a row copied from
# a table) stay two words, as typed with a space, instead of being glued into one that finds
# nothing; of several lines only the first is taken, without its line break.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display search-paste-words
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anton.txt "Projekt Dokument.txt" "Projekt Plan.txt"; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
hits() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | tr '\n' '|'; }
search_is() { read_out_has "$(printf 'text\tSuche: %s\t' "$1")"; }

while IFS='|' read -r pasted search expected; do
  printf '%b' "$pasted" | xclip -selection clipboard -i
  xdotool key ctrl+v
  wait_until search_is "$search" || fail "pasting $pasted gave the search: $(read_out | grep -F 'Suche:' | head -n1)"
  wait_until eval '[ "$(hits)" = "$expected|" ]' || fail "pasting $pasted found: $(hits)"
  xdotool key Escape
  wait_until row_states Anton.txt >/dev/null || fail "Escape did not clear the search of $pasted: $(hits)"
done <<'CASES'
Projekt\tDokument|Projekt Dokument|Projekt Dokument.txt
  plan\r\nzweite Zeile\n|plan|Projekt Plan.txt
CASES

kill -TERM "$pid"
wait_for_end
report
