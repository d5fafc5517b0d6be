#!/usr/bin/env bash
# Time from exec to the event loop and peak memory after the start: korvelin with an empty
# menu folder and with a menu folder of 100,000 entries, and copyq started the same way
# (`copyq --start-server`), in one run, medians of several starts. Needs root or a relaxed
# ptrace scope to read a process's current system call. Arguments: runs (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${KVN_EXE:-build/default/bin/korvelin}
if [[ ! -x $exe ]]; then
  echo "build it first: cmake --build --preset default --target korvelin" >&2
  exit 1
fi
command -v copyq >/dev/null || { echo "copyq is missing: scripts/setup installs it" >&2; exit 1; }
runs=${1:-7}
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
  exec 3>"$work/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 1 100); do [[ -s $work/display ]] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")"
fi

# The 100,000-entry menu folder: empty files, a folder every twentieth.
mkdir -p "$work/big"
python3 - "$work/big" <<'PY'
import os, sys
root = sys.argv[1]
for i in range(100_000):
    name = os.path.join(root, f"eintrag-{i:06d}")
    if i % 20 == 0:
        os.mkdir(name)
    else:
        open(name + ".txt", "w").close()
PY
mkdir -p "$work/empty"
# A private session bus, so that neither program starts one of its own.
dbus-run-session -- python3 bench/start_probe.py --runs "$runs" --work "$work" \
  --case "korvelin, empty menu folder=$exe" --root "$work/empty" \
  --case "korvelin, 100,000 entries=$exe" --root "$work/big" \
  --case "copyq --start-server=copyq --start-server" --root ""
