# Sourced by the benches that start the program with five menus cached. `five_menus_setup`
# needs `work` (a fresh folder) and `pids` (an array) and gives: HOME and every XDG folder
# inside `work`, an own Xvfb with openbox (their pids added to `pids`), `log` the program's
# log file, and five menu folders with their configuration: the main one (30 entries) and four
# others, two of them the measured ones (200 and 100,000 entries), with the preload allowed
# to read all of them.
five_menus_setup() {
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
         XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/korvelin" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export USERNAME="kvn-bench-$$"
  log="$XDG_STATE_HOME/Korvelin/Korvelin.log"

  exec 3>"$work/display"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1920x1080x24 >"$work/xvfb.log" 2>&1 &
  pids+=("$!")
  exec 3>&-
  for _ in $(seq 1 100); do [[ -s $work/display ]] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
  if command -v openbox >/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=("$!")
  fi

  python3 bench/fill_folder.py "$HOME/Schreibtisch" 30 "$HOME/zweihundert" 200 "$HOME/hunderttausend" 100000 \
    "$HOME/drei" 500 "$HOME/vier" 2000
  printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
  cat >"$XDG_CONFIG_HOME/korvelin/config.toml" <<EOF2
log_timing = true
preload_max_entries = 200000

[[other_roots]]
path = "$HOME/zweihundert"

[[other_roots]]
path = "$HOME/hunderttausend"

[[other_roots]]
path = "$HOME/drei"

[[other_roots]]
path = "$HOME/vier"
EOF2
}
