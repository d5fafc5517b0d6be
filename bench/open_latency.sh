#!/usr/bin/env bash
# Time from the pointer resting on a folder's row to the first pixels of its sub-level, taken
# from outside the program: the real program with the default settings under its own Xvfb
# with openbox and a private session bus, a menu folder with sub-folders of 2, 5 and 5,000
# entries. The pointer moves onto the folder's row through XTest and open_latency.py polls
# screen grabs of the area where the sub-level appears (a grab takes about 1 ms): "first" is
# the first changed grab, "complete" the grab from which the area held its final picture.
# "5→5000" opens the 5,000 entries as a sibling of the shown 5, timed from the 5 shown still;
# its first opening is the first time the sub-level's view needs a screenful of rows.
# Each folder is opened once first (its first opening, shown apart) and then the given number
# of times (default 15). Arguments: openings per folder. KVN_EXE names another build;
# KVN_OPEN_LOG=1 turns on the program's step log and prints its lines of the openings.
set -u
cd "$(dirname "$0")/.."
bench=$PWD/bench
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
[[ -x $exe ]] || { echo "build it first: cmake --build --preset default --target korvelin" >&2; exit 1; }
runs=${1:-15}
. kvn-app/tests/run_support.sh
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
own_display open-latency
window_manager
own_session_bus

desktop="$HOME/Schreibtisch"
python3 - "$desktop" <<'PY'
import os, sys
desktop = sys.argv[1]
for folder, count in (("a-zwei", 2), ("b-fuenf", 5), ("c-fuenftausend", 5000)):
    os.makedirs(os.path.join(desktop, folder))
    for i in range(count):
        open(os.path.join(desktop, folder, f"eintrag-{i:04d}.txt"), "w").close()
for name in ("datei-1.txt", "datei-2.txt"):
    open(os.path.join(desktop, name), "w").close()
PY
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
: >"$config"  # the default settings, as a new user has them
# KVN_OPEN_LOG=1: the program also logs its own steps of each opening, printed at the end.
[ "${KVN_OPEN_LOG:-0}" = 1 ] && printf 'log_timing = true\n' >"$config"

start_program
wait_for_log "$all_stages" || report
wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
xdotool mousemove 0 0
xdotool key ctrl+super+m
wait_menu shown || report
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
python3 kvn-app/tests/x11_grab.py "$work/menu.png" "$win" || { fail "no picture of the menu"; report; }
mapfile -t rows < <(python3 kvn-app/tests/row_bands.py "$work/menu.png" 30 $((width - 10)) 40 $((height - 30)))
[ "${rows[0]:-0}" -eq 5 ] || { fail "level 0 shows ${rows[0]:-0} rows, 5 expected"; report; }

# The rows follow the pointer once it is moved on purpose: a burst of motion after the hot key.
burst=()
for x in $(seq 20 15 200); do burst+=(mousemove $((wx + x)) $((wy + rows[4])) sleep 0.03); done
xdotool "${burst[@]}"

# The sub-level opens beside level 0, growing down or up with the menu: the whole screen's
# height beside it.
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}')
room=$((screen_width - wx - width - 8))
region="$((wx + width + 4)),0,$((room < 320 ? room : 320)),$screen_height"
echo "open_delay_ms 120 (default), $runs openings per folder after the first; ms from the pointer on the row"
python3 "$bench/open_latency.py" "$region" "$((wx + 40)),$((wy + rows[4]))" "$runs" \
  "2:$((wx + 40)),$((wy + rows[1]))" "5:$((wx + 40)),$((wy + rows[2]))" \
  "5→5000:$((wx + 40)),$((wy + rows[3]))@$((wx + 40)),$((wy + rows[2]))" "5000:$((wx + 40)),$((wy + rows[3]))" \
  >"$work/times" || { fail "the openings were not timed"; report; }

stats() {  # median and max of the openings after the first, then the first
  local values=($1)
  printf '%s\n' "${values[@]:1}" | sort -g |
    awk -v first="${values[0]}" '{a[NR] = $1} END {
      m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
      printf "%8.1f %8.1f %8.1f", m, a[NR], first }'
}
printf '%-8s %26s   %26s\n' "" "first pixels" "complete"
printf '%-8s %8s %8s %8s   %8s %8s %8s\n' entries median max 1st median max 1st
while read -r label rest; do
  firsts=${rest%%|*}
  completes=${rest##*|}
  printf '%-8s %s   %s\n' "$label" "$(stats "$firsts")" "$(stats "$completes")"
done <"$work/times"
if [ "${KVN_OPEN_LOG:-0}" = 1 ]; then
  echo "--- the program's own steps ---"
  grep -E 'Untermenü|langsam' "$log"
fi
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
