#!/usr/bin/env bash
# The start-up preparation of the first opening, started anew STARTS times (default 8): the
# program's own "[vorwärmen]" line of each start (its steps' times; a step of several
# turns of the event loop counts them all) and the UI-thread steps of 16 ms or more it logged
# in its first second ("[langsam]", any site). The real program with its default settings and
# a main menu folder of ENTRIES entries (default 200) under its own Xvfb with openbox.
# `bash bench/start_warmup.sh [STARTS] [ENTRIES]`; KVN_EXE names another build of the program.
set -u
cd "$(dirname "$0")/.."
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
[[ -x $exe ]] || { echo "build it first: cmake --build --preset default --target korvelin" >&2; exit 1; }
starts=${1:-8}
entries=${2:-200}
. kvn-app/tests/run_support.sh
need_tools Xvfb openbox
own_display start-warmup
window_manager
own_session_bus

python3 bench/fill_folder.py "$HOME/Schreibtisch" "$entries"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
mkdir -p "$XDG_CONFIG_HOME/korvelin"
printf 'log_timing = true\npreload_max_entries = 200000\n' >"$XDG_CONFIG_HOME/korvelin/config.toml"
log="$XDG_STATE_HOME/Korvelin/Korvelin.log"
for _ in $(seq 1 "$starts"); do
  rm -f "$log"
  "$exe" 2>/dev/null &
  pid=$!
  for _ in $(seq 1 300); do grep -q '^\[vorwärmen\] ' "$log" 2>/dev/null && break; sleep 0.05; done
  sleep 1
  line=$(grep -o '^\[vorwärmen\] .*' "$log" || echo "(no [vorwärmen] line)")
  slow=$(grep '^\[langsam\] UI-Thread ' "$log" | sed -E 's/^\[langsam\] UI-Thread ([^ ]+) ([0-9.]+) ms.*/\1 \2 ms/' | paste -sd ';' -)
  echo "$line; langsam: ${slow:-none}"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
