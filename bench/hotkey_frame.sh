#!/usr/bin/env bash
# Time from the hot key to the first changed pixels of the menu, taken from outside the
# program, beside a plain Qt Quick list window (bench/plain_list_window) shown on a hot key
# of its own in the same run: the real program with its default settings under its own Xvfb
# with openbox and a private session bus, its menu folder of 200 entries and then one of
# 100,000 (warm: the preload has read it, and the menu was opened once). The peer lists as
# many names in a window of the menu's size and place. Both are opened by turns, the order
# turned round every round (bench/hotkey_frame.py: keys through XTest as xdotool sends them,
# a screen grab of the window's area at each X DAMAGE report that touches it). Printed per
# case: median, min and max over the openings after the first, the first apart; then the
# median, min and max of the two sides' ratio within each round (the first left out), then the
# medians of the program's own "[timing]" steps over the same openings (from the request
# reaching the program to the frame it drew), which tell where its share went. A panel along
# the screen's top takes its strip off the work area, as on a user's desktop (xfce4-panel).
# With "tray" as second argument both are opened by a click on their tray icons instead, as a
# panel sends it (a StatusNotifierItem Activate call through the tests' watcher stand-in, the
# peer showing an icon of its own that toggles its window the same way), and the panel's own
# Applications menu is timed beside them, opened by a click on its button, from the press to
# its first drawn picture in the place it shows.
# Arguments: openings per side (default 9), "tray". KVN_EXE names another build of the program.
# KVN_PERF=FOLDER records the program's UI thread with perf during the openings
# (FOLDER/hotkey-<entries>.data) and the openings' times (FOLDER/hotkey-<entries>.pings):
# `bench/ping_stalls.py FOLDER/hotkey-200.data FOLDER/hotkey-200.pings 9` shows what ran from
# each key to its drawn picture. KVN_WM_TRACE=FOLDER (root, perf) records the run's cores with
# uprobes where the program asks for the map and where openbox grabs the server, releases it and
# maps the window (FOLDER/hotkey-<entries>.wm.data), and prints per opening what openbox did
# with the window until it mapped it (bench/wm_map_trace.py).
set -u
cd "$(dirname "$0")/.."
bench=$PWD/bench
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
peer=${KVN_PEER:-$PWD/build/default/bench/plain_list_window}
[[ -x $exe && -x $peer ]] || { echo "build it first: scripts/build default korvelin plain_list_window" >&2; exit 1; }
runs=${1:-9}
trigger=${2:-key}
. kvn-app/tests/run_support.sh
# A panel at the screen's top with only its Applications menu, at its right end, away from
# where the menu and the list show; its settings daemon on the test's bus. Sets panel_at (a
# point on the button) and panel_region (where its menu shows).
panel_menu() {
  local channel="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml" xfconfd
  mkdir -p "$channel"
  cat >"$channel/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/><value type="int" value="2"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
    </property>
    <property name="plugin-2" type="string" value="applicationsmenu"/>
  </property>
</channel>
XML
  xfconfd=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -n1)
  [ -x "$xfconfd" ] || { fail "no xfconfd (scripts/setup installs xfce4-panel)"; report; }
  "$xfconfd" >"$work/xfconfd.log" 2>&1 &
  started_pids+=("$!")
  xfce4-panel >"$work/panel.log" 2>&1 &
  started_pids+=("$!")
  panel_at=$(($(xdotool getdisplaygeometry | cut -d' ' -f1) - 20)),13
  panel_shown() { xdotool search --onlyvisible --class xfce4-panel getwindowgeometry 2>/dev/null | grep -q 'Geometry: [0-9]*x2[0-9]$'; }
  wait_until panel_shown || { fail "the panel did not show: $(cat "$work/panel.log")"; report; }
  sleep 1  # its button drawn
  # Its first opening, the button pressed, finds where the menu shows.
  panel_region=$(/usr/bin/python3 - "$panel_at" <<'PY'
import sys, time
from Xlib import X, display
sys.path.insert(0, "bench")
from x11_bench import click
d = display.Display()
def shown():
    found = {}
    for w in d.screen().root.query_tree().children:
        a = w.get_attributes()
        if a.map_state == X.IsViewable and a.override_redirect:
            g = w.get_geometry()
            found[w.id] = (g.x, g.y, g.width, g.height)
    return found
x, y = (int(v) for v in sys.argv[1].split(","))
end = time.monotonic() + 30
before = shown()
click(x, y)
while time.monotonic() < end:
    new = [g for w, g in shown().items() if w not in before and g[2] > 20 and g[3] > 20]
    if new:
        time.sleep(1)
        print("%d,%d,%d,%d" % new[0])
        break
    time.sleep(0.05)
PY
) || true
  [ -n "$panel_region" ] || { fail "the panel's menu did not show: $(cat "$work/panel.log")"; report; }
  xdotool key Escape
  sleep 1
}
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
need_python_xlib
[ -z "${KVN_PERF:-}" ] || need_tools perf
need_tools xfce4-panel
# The uprobes of KVN_WM_TRACE, named in a group of their own; "off" only removes them.
wm_probes() {
  perf probe -q -d 'kvnwm:*' >/dev/null 2>&1
  [ "$1" = on ] || return 0
  local x11 xcb
  x11=$(ldd "$(command -v openbox)" | awk '/libX11\.so/ {print $3}')
  xcb=$(ldd "$exe" | awk '/libxcb\.so\.1 / {print $3}')
  perf probe -q -x "$xcb" -a kvnwm:map=xcb_map_window &&
    perf probe -q -x "$x11" -a kvnwm:grab=XGrabServer -a kvnwm:ungrab=XUngrabServer -a kvnwm:wm_map=XMapWindow
}
if [ -n "${KVN_WM_TRACE:-}" ]; then
  need_tools perf
  mkdir -p "$KVN_WM_TRACE"
  wm_probes on || { wm_probes off; fail "no uprobes for KVN_WM_TRACE (root and perf needed)"; report; }
  trap 'wm_probes off; cleanup_run' EXIT
fi
pings_dir=${KVN_PERF:-${KVN_WM_TRACE:-}}
if [ "$trigger" = tray ]; then
  . kvn-app/tests/tray_support.sh  # a display and a bus of its own, the watcher stand-in
  window_manager
  from="tray click"
else
  own_display hotkey-frame
  window_manager
  own_session_bus
  from=key
fi
panel_menu
# The bus name of the tray item a process registered.
item_of() {
  local name
  while read -r name _; do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID \
      "string:$name" 2>/dev/null | grep -q "uint32 $1\$" && { echo "$name"; return; }
  done <"$items"
}

desktop="$HOME/Schreibtisch"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
stats() {  # median, min and max of the openings after the first, then the first
  local values=($1)
  printf '%s\n' "${values[@]:1}" | sort -g |
    awk -v first="${values[0]}" '{a[NR] = $1} END {
      m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
      printf "median %6.1f  min %6.1f  max %6.1f  first %6.1f", m, a[1], a[NR], first }'
}

for entries in 200 100000; do
  rm -rf "$desktop" "$XDG_STATE_HOME/Korvelin"
  python3 bench/fill_folder.py "$desktop" "$entries"
  printf 'log_timing = true\npreload_max_entries = 200000\n' >"$config"
  [ "$trigger" = tray ] && start_watcher
  start_program
  wait_for_log "$all_stages" || report
  wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
  wait_for_log '^\[vorwärmen\] ' || report
  xdotool mousemove 0 0
  # The first opening finds the menu's place for the peer and the grabs.
  xdotool key ctrl+super+m
  wait_menu shown || report
  sleep 1
  read -r x y < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
  read -r w h < <(xwininfo -id "$win" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}')
  xdotool key Escape
  wait_menu hidden || report
  "$peer" "$entries" "$(/usr/bin/python3 -c 'from Xlib import display, XK; d = display.Display(); print(d.keysym_to_keycode(XK.string_to_keysym("p")))')" \
    "$x" "$y" "$w" "$h" ${trigger/key/} >"$work/peer.out" 2>&1 &
  started_pids+=("$!")
  peer_pid=$!
  wait_until grep -qs ready "$work/peer.out" || { fail "the peer did not start: $(cat "$work/peer.out")"; report; }
  cases=("korvelin:m" "Qt Quick list:p")
  if [ "$trigger" = tray ]; then
    wait_for_items 2 || report
    cases=("korvelin:@$(item_of "$pid")" "Qt Quick list:@$(item_of "$peer_pid")")
    [[ ${cases[0]} != *:@ && ${cases[1]} != *:@ ]] || { fail "no tray item of the program or the peer: $(cat "$items")"; report; }
    cases+=("panel's menu:click:$panel_at:$panel_region")
  fi
  before=$(grep -c '^\[timing\] Hotkey bis erster Frame: ' "$log")
  perf_pid=""
  if [ -n "${KVN_PERF:-}" ]; then
    perf record -q -k CLOCK_MONOTONIC -e cpu-clock -F 4000 -e sched:sched_switch --call-graph dwarf,16384 -t "$pid" \
      -o "$KVN_PERF/hotkey-$entries.data" >/dev/null 2>&1 &
    perf_pid=$!
    sleep 0.5
  fi
  wm_perf_pid=""
  if [ -n "${KVN_WM_TRACE:-}" ]; then
    perf record -q -a -C "$(awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status)" -k CLOCK_MONOTONIC \
      -e sched:sched_switch -e 'kvnwm:*' -o "$KVN_WM_TRACE/hotkey-$entries.wm.data" >/dev/null 2>&1 &
    wm_perf_pid=$!
    sleep 0.5
  fi
  HOTKEY_FRAME_TRACE=${pings_dir:+$pings_dir/hotkey-$entries.pings} /usr/bin/python3 "$bench/hotkey_frame.py" "$x,$y,$w,$h" $((runs + 1)) "${cases[@]}" >"$work/times" ||
    { fail "the openings were not timed"; report; }
  if [ -n "$perf_pid" ]; then kill -INT "$perf_pid"; wait "$perf_pid"; fi
  if [ -n "$wm_perf_pid" ]; then kill -INT "$wm_perf_pid"; wait "$wm_perf_pid"; fi
  echo "$entries entries (window ${w}x$h at $x,$y), ms from the $from:"
  while IFS=$'\t' read -r label changed drawn; do
    printf '  %-14s first changed pixels %s\n' "$label" "$(stats "$changed")"
    printf '  %-14s first drawn picture  %s\n' "" "$(stats "$drawn")"
  done <"$work/times"
  # Each round's two openings, a second or two apart: their ratio leaves out the drift of the
  # machine's pace from round to round.
  python3 - "$work/times" <<'PY'
import statistics, sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
drawn = [[float(v) for v in row[2].split()] for row in rows]
for peer, name in zip(drawn[1:], ("list", "panel's menu")):
    ratios = sorted(a / b for a, b in list(zip(drawn[0], peer))[1:] if b > 0)
    if ratios:
        print(f"  first drawn picture, program / {name} in each round: median {statistics.median(ratios):.2f}  "
              f"min {ratios[0]:.2f}  max {ratios[-1]:.2f}")
PY
  # The program's own steps of the same openings, medians (the first left out).
  grep '^\[timing\] Hotkey bis erster Frame: ' "$log" | tail -n +$((before + 2)) | python3 -c '
import re, statistics, sys
steps = {}
for line in sys.stdin:
    total, inner = re.match(r"[^:]*: ([0-9.]+) ms \(([^;)]*)", line).groups()
    steps.setdefault("total", []).append(float(total))
    for name, value in re.findall(r"([^,]+?) ([0-9.]+)(?:,|$)", inner):
        steps.setdefault(name.strip(), []).append(float(value))
print("  its own steps (medians):", ", ".join(f"{k} {statistics.median(v):.1f}" for k, v in steps.items()))'
  if [ -n "$wm_perf_pid" ]; then
    echo "  what openbox did with the program's window at each opening, ms from the $from:"
    python3 "$bench/wm_map_trace.py" "$KVN_WM_TRACE/hotkey-$entries.wm.data" "$pings_dir/hotkey-$entries.pings" "$pid"
  fi
  kill -KILL "$pid" "$peer_pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ "$trigger" = tray ] && stop_watcher
  sleep 0.5
done
report
