#!/usr/bin/env bash
# The UI thread while a menu level of 100,000 entries opens and a search is typed into it and
# cleared, taken from outside the program: the real program with a menu folder of 100,000
# generated names (warm: the preload has read it and the menu was opened once) under its own
# Xvfb with openbox and a private session bus. bench/search_stall.py opens the menu with the
# hot key, types the query a letter every 150 ms, clears it with Escape and closes the menu,
# while bench/ui_ping.py pings the menu window: the longest round trip of each phase is the
# longest time the UI thread took no input then, whatever it ran. Then every UI-thread step of
# 16 ms or more the program logged (its slow-step lines, frames included), the UI thread's
# processor time of each opening after its first frame, and the program's resident set before
# and after the rounds.
# Arguments: rounds (default 5), the query (default "bericht 12"). KVN_EXE names another build.
# KVN_PERF=FOLDER records the UI thread with perf (FOLDER/search.data) and keeps the round
# trips (FOLDER/search.pings): `bench/ping_stalls.py FOLDER/search.data FOLDER/search.pings`
# shows what ran during the longest.
set -u
cd "$(dirname "$0")/.."
bench=$PWD/bench
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
[[ -x $exe ]] || { echo "build it first: scripts/build default korvelin" >&2; exit 1; }
rounds=${1:-5}
query=${2:-bericht 12}
. kvn-app/tests/run_support.sh
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
need_python_xlib
[ -z "${KVN_PERF:-}" ] || need_tools perf
own_display search-stall
window_manager
own_session_bus

desktop="$HOME/Schreibtisch"
python3 - "$desktop" <<'PY'
import os, random, sys
folder = sys.argv[1]
os.makedirs(folder)
rng = random.Random(7)
stems = ["bericht", "rechnung", "foto", "notiz", "projekt", "angebot", "vertrag", "liste", "entwurf", "protokoll"]
for i in range(100_000):
    name = f"{rng.choice(stems)} {rng.randint(1, 2000)} {i:06d}"
    if i % 20:
        open(os.path.join(folder, name + ".txt"), "w").close()
    else:
        os.mkdir(os.path.join(folder, name))
PY
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'log_timing = true\npreload_max_entries = 200000\n' >"$config"
start_program
wait_for_log "$all_stages" || report
wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
wait_for_log '^\[vorwärmen\] ' || report
xdotool mousemove 0 0 key ctrl+super+m
wait_menu shown || report
xdotool key Escape
wait_menu hidden || report
before=$(wc -l <"$log")
perf_pid=""
if [ -n "${KVN_PERF:-}" ]; then
  perf record -q -k CLOCK_MONOTONIC -e cpu-clock -F 4000 -e sched:sched_switch --call-graph dwarf,16384 -t "$pid" \
    -o "$KVN_PERF/search.data" >/dev/null 2>&1 &
  perf_pid=$!
  sleep 0.5
fi
rss() { awk '/^VmRSS:/ {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status"; }
resident_before=$(rss)
echo "$rounds rounds, query \"$query\" typed a letter every 150 ms:"
SEARCH_STALL_PID=$pid SEARCH_STALL_LOG=$log SEARCH_STALL_TRACE=${KVN_PERF:+$KVN_PERF/search.pings} /usr/bin/python3 "$bench/search_stall.py" "$win" "$query" "$rounds" ||
  { fail "the search was not timed"; report; }
if [ -n "$perf_pid" ]; then kill -INT "$perf_pid"; wait "$perf_pid"; fi
printf 'resident set: %s before the rounds (the level opened and closed once), %s after them\n' "$resident_before" "$(rss)"
slow=$(tail -n +"$((before + 1))" "$log" | grep '^\[langsam\] UI-Thread' | sed 's/^\[langsam\] UI-Thread //')
printf 'UI-thread steps of 16 ms or more: %s\n' "${slow:-none}"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
