#!/usr/bin/env bash
# The UI thread while bulk actions run on a large shown level: the real program under its own
# Xvfb with openbox and a private session bus, its menu open on a folder of 20,000 files. Per
# round: Ctrl+A marks every entry, Delete twice sends them to the trash, Ctrl+Z brings them
# back; each step waits until the disk shows it and 2 s more for the level's refills. Reported
# per step: the seconds until the disk shows it; the UI thread's processor time from the key to
# the end of those 2 s (its schedstat, the ping probe's answers included); the longest round
# trip of bench/ui_ping.py's window manager pings to the menu window (the longest time the UI
# thread took no input); and every UI-thread step of 16 ms or more the program logged
# meanwhile (a call site's first slow run and its 2nd, 4th, 8th, ...; "none": no step reached
# 16 ms).
#
#   bash bench/mark_trash_stall.sh [PROGRAM ...]
#
# Each program is started anew for each round, the programs by turns (default: this tree's
# build), so that two builds meet the same load. KVN_ROUNDS (default 2) rounds a program, each
# of two Ctrl+A / Delete / Ctrl+Z cycles; KVN_FILES (default 20000) files. KVN_PERF=FOLDER also
# records the UI thread with perf into FOLDER/<turn>-<step>.data beside its pings
# (bench/ping_stalls.py shows what ran during the longest round trips).
set -u
cd "$(dirname "$0")/.."
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$PWD/build/default/bin/korvelin")
for exe in "${programs[@]}"; do [[ -x $exe ]] || { echo "no program at $exe" >&2; exit 1; }; done
exe=${programs[0]}
. kvn-app/tests/run_support.sh
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
[ -z "${KVN_PERF:-}" ] || need_tools perf
own_display mark-trash-stall
window_manager
own_session_bus

rounds=${KVN_ROUNDS:-2}
files=${KVN_FILES:-20000}
m="$work/menu"
mkdir -p "$m"
(cd "$m" && seq -f 'datei-%05g.txt' 1 "$files" | xargs touch)
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

# The UI thread's time on a processor so far, in nanoseconds.
ui_cpu_ns() { cut -d' ' -f1 "/proc/$pid/task/$pid/schedstat"; }
on_disk() { find "$m" -maxdepth 1 -type f | wc -l; }
steps_logged_since() { tail -n +"$(($1 + 1))" "$log" | grep '^\[langsam\] UI-Thread' | sed 's/^\[langsam\] UI-Thread //'; }

# Runs KEYS, waits until CHECK holds (10 minutes at most) and 2 s more, prints the step's line.
step() {
  local label=$1 keys=$2 check=$3 before probe_out="$work/ping-$RANDOM" probe perf_pid="" name
  name="$turn-${label// /_}"
  before=$(wc -l <"$log")
  if [ -n "${KVN_PERF:-}" ]; then
    perf record -q -k CLOCK_MONOTONIC -e cpu-clock -F 4000 -e sched:sched_switch --call-graph dwarf,65528 -t "$pid" \
      -o "$KVN_PERF/$name.data" >/dev/null 2>&1 &
    perf_pid=$!
    sleep 0.5
  fi
  UI_PING_TRACE=${KVN_PERF:+$KVN_PERF/$name.pings} /usr/bin/python3 bench/ui_ping.py "$win" >"$probe_out" 2>&1 &
  probe=$!
  sleep 0.3
  local cpu_before
  cpu_before=$(ui_cpu_ns)
  # shellcheck disable=SC2086
  local start end
  start=$(date +%s.%N)
  xdotool key --window "$win" --delay 80 $keys
  for _ in $(seq 1 6000); do eval "$check" && break; sleep 0.1; done
  eval "$check" || fail "$label: not done on disk ($(on_disk) files)"
  end=$(date +%s.%N)
  sleep 2
  local cpu_ms=$((($(ui_cpu_ns) - cpu_before) / 1000000))
  if [ -n "$perf_pid" ]; then kill -INT "$perf_pid"; wait "$perf_pid"; fi
  kill -TERM "$probe"; wait "$probe"
  local slow
  slow=$(steps_logged_since "$before" | tr '\n' ';' | sed 's/;$//; s/;/; /g')
  printf '  %-14s %5.2f s   UI-thread CPU %4d ms   ping: %s\n      steps of 16 ms or more: %s\n' "$label" \
    "$(echo "$end - $start" | bc)" "$cpu_ms" "$(cat "$probe_out")" "${slow:-none}"
}

turn=0
for ((r = 1; r <= rounds; r++)); do
  for exe in "${programs[@]}"; do
    turn=$((turn + 1))
    printf '%s  round %d, load %s\n' "$exe" "$r" "$(cut -d' ' -f1 /proc/loadavg)"
    started=$(log_count "$all_stages") keyed=$(log_count '^Hotkey:        control\+super\+KeyM$')
    start_program
    wait_for_count "$all_stages" $((started + 1)) || report
    wait_for_count '^Hotkey:        control\+super\+KeyM$' $((keyed + 1)) || report
    xdotool mousemove 0 0 key ctrl+super+m
    wait_menu shown || report
    focus_menu
    sleep 2
    for cycle in 1 2; do
      step "mark all $cycle" ctrl+a true
      step "trash $cycle" "Delete Delete" '[ "$(on_disk)" -eq 0 ]'
      step "undo $cycle" ctrl+z "[ \"\$(on_disk)\" -eq $files ]"
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    kill -TERM "$pid"
    wait_for_end
    rm -rf "$XDG_DATA_HOME/Trash"
  done
done
report
