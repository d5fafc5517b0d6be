#!/usr/bin/env bash
# What the program costs at rest: processor time and wakeups (voluntary and forced context
# switches, all threads) over SECONDS (default 60) with no menu shown, after one menu was shown
# and closed; beside copyq (`copyq --start-server`, its server and helpers) at rest in the same
# run on its own display, after the program's first automatic update check. Each under its own
# Xvfb with openbox and a private session bus, with a tray (the tests' watcher stand-in, where
# the program's icon registers) as on a user's desktop; "notray" as second argument leaves it
# out, so the program goes on checking for a tray that comes late.
# `bash bench/rest_cost.sh [SECONDS [notray]]`; KVN_EXE names another build of the program.
set -u
cd "$(dirname "$0")/.."
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
[[ -x $exe ]] || { echo "build it first: cmake --build --preset default --target korvelin" >&2; exit 1; }
seconds=${1:-60}
tray=${2:-tray}
. kvn-app/tests/run_support.sh
need_tools Xvfb openbox xdotool copyq
if [ "$tray" = notray ]; then
  own_display rest-cost
  window_manager
  own_session_bus
else
  . kvn-app/tests/tray_support.sh  # a display and a bus of its own, the watcher stand-in
  window_manager
  start_watcher
fi

# One line per thread of the given processes: "pid/tid processor-ns context-switches".
threads_of() {
  local task
  for pid in "$@"; do
    for task in /proc/"$pid"/task/*; do
      [ -r "$task/schedstat" ] || continue
      echo "$pid/${task##*/} $(cut -d' ' -f1 "$task/schedstat") $(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$task/status")"
    done
  done
}

# Prints "NAME: CPU ms, wakeups" for the processes named by the command over the rest: the
# growth of each thread alive at both ends, plus what threads started meanwhile spent (a thread
# that ended meanwhile is not counted).
measure() {
  local name=$1 pids_of=$2
  threads_of $($pids_of) >"$work/rest-before"
  sleep "$seconds"
  threads_of $($pids_of) >"$work/rest-after"
  awk -v name="$name" -v seconds="$seconds" '
    FNR == NR { cpu[$1] = $2; sw[$1] = $3; next }
    { c += $2 - ($1 in cpu ? cpu[$1] : 0); w += $3 - ($1 in sw ? sw[$1] : 0) }
    END { printf "%-24s %6d ms processor, %6d wakeups in %s s at rest\n", name, c / 1e6, w, seconds }
  ' "$work/rest-before" "$work/rest-after"
}

mkdir -p "$HOME/Schreibtisch"
for i in $(seq 1 30); do : >"$HOME/Schreibtisch/eintrag-$i.txt"; done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
: >"$config"
start_program
started=$SECONDS
[ "$tray" = notray ] || wait_for_items 1 || report
show_menu_once
# The first automatic update check runs a minute after the start (its network wait wakes its
# thread some 30-40 times), then hourly: the rest is measured once it is over.
update_switches() {
  local task
  for task in /proc/"$pid"/task/*; do
    [ "$(cat "$task/comm" 2>/dev/null)" = update-check ] &&
      awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$task/status"
  done
}
until [ $((SECONDS - started)) -ge 62 ] || ! kill -0 "$pid" 2>/dev/null; do sleep 1; done
last=$(update_switches)
for _ in $(seq 1 120); do
  sleep 3
  now=$(update_switches)
  [ "$now" = "$last" ] && break
  last=$now
done
measure korvelin "echo $pid"
kill "$pid"

copyq_home="$work/copyq"
mkdir -p "$copyq_home/runtime" && chmod 700 "$copyq_home/runtime"
HOME=$copyq_home XDG_CONFIG_HOME=$copyq_home/config XDG_DATA_HOME=$copyq_home/data XDG_CACHE_HOME=$copyq_home/cache \
  XDG_RUNTIME_DIR=$copyq_home/runtime KVN_BENCH_RUN=rest-copyq-$$ copyq --start-server >/dev/null 2>&1 &
started_pids+=("$!")
copyq_pids() { grep -l "KVN_BENCH_RUN=rest-copyq-$$" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3; }
sleep 5
for p in $(copyq_pids); do started_pids+=("$p"); done
measure "copyq (all processes)" copyq_pids
report
