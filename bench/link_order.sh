#!/usr/bin/env bash
# Writes the program's link order: the functions of the program's own file that a start, the
# openings of five menus and a few seconds at rest run, one mangled name a line, the most
# executed first, as lld's --symbol-ordering-file takes it. The program runs under callgrind
# (about 90 s) under its own Xvfb with openbox, the menus as bench/menu_open.sh
# fills them. `bash bench/link_order.sh [OUT]` (default kvn-app/link-order.txt); KVN_EXE names
# the build to record, which should be linked with lld from -ffunction-sections objects so that
# its names are the ones the linker will order.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
[[ -x $exe ]] || { echo "build it first: cmake --build --preset default --target korvelin" >&2; exit 1; }
out=${1:-kvn-app/link-order.txt}
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true  # callgrind writes its last profile into the folder as it ends
  rm -rf "$work"
}
trap cleanup EXIT

. bench/five_menus.sh
five_menus_setup

profile="$work/callgrind.out"
valgrind --tool=callgrind --demangle=no --dump-instr=no --compress-strings=no --compress-pos=no \
  --callgrind-out-file="$profile" "$exe" 2>"$work/stderr" &
pid=$!
pids+=("$pid")
# Under callgrind everything takes 50-100 times as long: generous deadlines.
wait_for() {  # PATTERN SECONDS
  local until=$((SECONDS + $2))
  while ((SECONDS < until)); do
    grep -q -- "$1" "$log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the program ended; its errors:" >&2; cat "$work/stderr" >&2; exit 1; }
    sleep 0.5
  done
  echo "no line \"$1\" after $2 s; the log:" >&2; cat "$log" >&2; exit 1
}
wait_for '^\[start\] ' 600
wait_for '^\[preload\] ' 600
opening='^\[timing\] Hotkey bis erster Frame: '
count_openings() { grep -c -- "$opening" "$log" 2>/dev/null || true; }
open_and_close() {
  local before until
  before=$(count_openings)
  "$exe" --task "menu:$1" 2>/dev/null || true
  until=$((SECONDS + 300))
  while (($(count_openings) <= before)); do
    ((SECONDS < until)) || { echo "menu $1 did not open in 300 s; the log:" >&2; cat "$log" >&2; exit 1; }
    sleep 0.5
  done
  sleep 2
  "$exe" --task "menu:$1" 2>/dev/null || true
  sleep 5
}
for menu in 2 3 1 0 0 1; do open_and_close "$menu"; done
sleep 10  # at rest
# The start's and the menus' counts end here: the dump zeroes them for the settings window's.
timeout 120 callgrind_control -d "$pid" >/dev/null 2>&1 || { echo "callgrind took no dump" >&2; exit 1; }
for _ in $(seq 1 240); do compgen -G "$profile.1" >/dev/null && break; sleep 0.5; done
mv "$profile.1" "$work/menus.out"

# Then the settings window, each of its pages shown once, and its close: its functions follow
# the menus' in the program's file, so that at rest and in a menu's opening none of their pages
# is touched, and a window that opens touches fewer.
settings_window() { xdotool search --onlyvisible --pid "$pid" --name '^(Einstellungen|Settings)$' 2>/dev/null | head -n1; }
"$exe" --settings 2>/dev/null || true
wait_for '^\[timing\] Einstellungen offen: ' 600
for page in 1 2 3 4 5 6 7 8 9 10 11 0; do "$exe" --settings --page "$page" 2>/dev/null || true; sleep 3; done
window=$(settings_window)
[[ -n $window ]] || { echo "no settings window to close" >&2; exit 1; }
/usr/bin/python3 kvn-app/tests/x11_close.py "$window"
sleep 10
# A dump while it runs leaves out the functions of the end; an idle program may not take
# the request, and then its end writes the profile.
if ! timeout 120 callgrind_control -d "$pid" >/dev/null 2>&1 || ! compgen -G "$profile.*" >/dev/null; then
  kill "$pid"
  wait "$pid" || true
fi
cat "$profile"* >"$work/settings.out"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# The compiled markup files the menus' round loads, in their order: each file's data lies in a
# section of its own (the UI is built with -fdata-sections), and those the start and the
# openings read go together after the menus' functions, the others after them. Read from the
# program's lookup of a file's compiled unit, the program run natively under gdb.
cat >"$work/units.py" <<PY
import gdb
gdb.execute("set pagination off")
gdb.execute("set breakpoint pending on")
gdb.execute("handle SIGPIPE SIGUSR1 SIGUSR2 SIGTERM nostop noprint pass")
# A unit is "QmlCacheGeneratedCode::<file's namespace>::unit"; the file's data is that
# namespace's qmlData, written by its mangled name.
class Found(gdb.FinishBreakpoint):
    def stop(self):
        where = gdb.execute("info symbol " + str(int(self.return_value)), to_string=True).split()
        if where and where[0].startswith("QmlCacheGeneratedCode::") and where[0].endswith("::unit"):
            space = where[0].split("::")[1]
            with open("$work/units", "a") as f:
                f.write("_ZN21QmlCacheGeneratedCode%d%s7qmlDataE\n" % (len(space), space))
        return False
class Lookup(gdb.Breakpoint):
    def stop(self):
        Found(gdb.newest_frame(), internal=True)
        return False
Lookup("_ZN12_GLOBAL__N_18Registry16lookupCachedUnitERK4QUrl")
gdb.execute("run")
PY
mv "$log" "$work/callgrind.log"
: >"$work/units"
gdb -q -batch -x "$work/units.py" "$exe" >"$work/gdb.log" 2>&1 &
gdb_pid=$!
pids+=("$gdb_pid")
pid=$gdb_pid
wait_for '^\[start\] ' 300
wait_for '^\[preload\] ' 300
for menu in 2 3 1 0; do
  before=$(count_openings)
  "$exe" --task "menu:$menu" 2>/dev/null || true
  until=$((SECONDS + 120))
  while (($(count_openings) <= before)) && ((SECONDS < until)); do sleep 0.5; done
  "$exe" --task "menu:$menu" 2>/dev/null || true
  sleep 2
done
inferior=$(pgrep -P "$gdb_pid" | head -n1 || true)
[[ -n $inferior ]] && kill "$inferior"
wait "$gdb_pid" 2>/dev/null || true
awk '!seen[$1]++' "$work/units" >"$work/unit_data"
[[ -s $work/unit_data ]] || { echo "no compiled markup file recorded; gdb's output:" >&2; cat "$work/gdb.log" >&2; exit 1; }

# Self cost per function of the program's own file; a recursion's levels ('2, '3) are one.
real_exe=$(readlink -f "$exe")
self_costs() {
  awk -v exe="$real_exe" '
  /^ob=/ { in_exe = (substr($0, 4) == exe); next }
  /^fn=/ { fn = substr($0, 4); sub(/\047[0-9]+$/, "", fn); next }
  /^(cob|cfi|cfl|cfn)=/ { next }
  /^calls=/ { skip = 1; next }
  /^[0-9+-]/ { if (skip) { skip = 0; next } if (in_exe && fn != "") cost[fn] += $2; next }
  END { for (f in cost) printf "%d %s\n", cost[f], f }
' "$1" | sort -k1,1nr -k2 | awk '{print $2}'
}
# The menus' functions first, then those only the settings window ran. Ahead of both, whether this
# run took their road or not: what a settings request runs before the window's code pages are
# marked (the App's slots, the opening's wait, the ask for the types, also from the tray's entry,
# the engine's making), and the mark's and the give-back's own code. The mark then finds their
# pages in at rest, the give-back does not bring its own pages back, and the pages the window
# brings in go whole with its engine.
before_mark='(QFunctorSlotObject<kvn::build_app_state[(]|^kvn::Windows::open_settings_at[(]|^kvn::Settings::(open_when_loaded|prepare_window_types|prepare_types_for|first_page|make_window_engine)[(]|CodePages|code_pages|give_back|take_cached_blocks|FreeBlock|^kvn::Instance::settings_requested[(]|kvn::[(]anonymous namespace[)]::(shown_menu_index|own_file|code_ranges|object_path|for_each_loaded_object|page_entries|was_present|file_page_in)[(<]|^QWeakPointer<QObject>::~)'
# Only names the file defines: the dump also names the places of the procedure linkage table.
nm --defined-only "$exe" | awk '{print $3}' | sort -u >"$work/defined"
nm --defined-only "$exe" | awk '$2 ~ /^[tTwW]$/ && $3 !~ /[.]cold$/ {print $3}' | sort -u >"$work/code"
{
  paste "$work/code" <(c++filt <"$work/code") | awk -F '\t' -v re="$before_mark" '$2 ~ re { print $1 }'
  self_costs "$work/menus.out"
  cat "$work/unit_data"
  # The program gives back its code after this one once the start is over.
  echo _ZN3kvn16code_at_rest_endEv
  self_costs "$work/settings.out"
} | awk '!seen[$1]++' >"$work/order"
awk 'NR == FNR { defined[$1] = 1; next } defined[$1]' "$work/defined" "$work/order" >"$out"
echo "$(wc -l <"$out") functions written to $out"
