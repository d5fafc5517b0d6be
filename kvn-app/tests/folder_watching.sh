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

# A folder of several blocks in date order: a written file moves from one end to the other,
# out of its block, and the entries it left behind are still found by the changes that follow.
big="$work/big"
mkdir -p "$big"
/usr/bin/python3 - "$big" <<'EOF'
import os, sys
for i in range(2500):
    path = os.path.join(sys.argv[1], f"f{i:04}.txt")
    open(path, "w").close()
    os.utime(path, (1_600_000_000 + i * 60,) * 2)
EOF
printf 'root = "%s"\nsort = "date"\n' "$big" >"$config"
: >"$log"
big_listing() { grep -F "[überwachung] $big: " "$log" | tail -n1; }
# The folder's last listing holds the first name and not the second.
listing_moved_on() { big_listing | grep -Fq "$1" && ! big_listing | grep -Fq "$2"; }
start_program
wait_for_log "$all_stages"
wait_for_log '^\[preload\] '
# A first change shows the folder watched.
touch "$big/z.txt"
wait_until prints big_listing || fail "the folder's first change was not traced"
echo written >>"$big/f0000.txt"
wait_for_count "\\[überwachung\\] $big: " 2
rm "$big/f0001.txt"
wait_until listing_moved_on f0000.txt f0001.txt || fail "a removal beside the moved file left it listed"
mv "$big/f0002.txt" "$big/g0002.txt"
wait_until listing_moved_on g0002.txt f0002.txt || fail "a rename beside the moved file left its old name listed"
kill -TERM "$pid"
wait_for_end

report
