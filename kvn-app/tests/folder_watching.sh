#!/usr/bin/env bash
# Folder watching through the running program: files created, renamed and removed in a menu
# folder change its cached listing, as the watch trace shows.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_display

menu="$work/menu"
mkdir -p "$menu/sub"
touch "$menu/a.txt"
printf 'root = "%s"\n' "$menu" >"$config"

# The trace line of the menu folder with exactly these names.
listing() { printf '^\\[überwachung\\] %s: \\[%s\\]$' "$menu" "$1"; }

export KORVELIN_WATCH_TRACE=1
start_program
wait_for_log "$all_stages"
# The preload has put the menu folder into the cache.
wait_for_log '^\[preload\] '
touch "$menu/b.txt"
wait_for_log "$(listing 'a.txt, b.txt, sub')"
mv "$menu/b.txt" "$menu/c.txt"
wait_for_log "$(listing 'a.txt, c.txt, sub')"
rm "$menu/a.txt"
wait_for_log "$(listing 'c.txt, sub')"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"

# A menu folder that does not exist yet is named, unless a watched menu folder holds it.
printf 'root = "%s"\n[[extra_paths]]\npath = "%s/later"\n[[extra_paths]]\npath = "%s/elsewhere"\n' \
  "$menu" "$menu" "$work" >"$config"
start_program
wait_for_log "^Ordner fehlt, wird überwacht, sobald es ihn gibt: $work/elsewhere\$"
grep -q "Ordner fehlt.*$menu/later" "$log" && fail "a missing folder inside the watched menu folder was named"
kill -TERM "$pid"
wait_for_end

report
