#!/usr/bin/env bash
# Starts the real program under the test display, lets it settle, asks it to end, and checks
# that it started its window, wrote its log and ended cleanly. A QML runtime module that is
# missing on the machine fails only here.
set -u
exe="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
log="$XDG_STATE_HOME/Korvelin/Korvelin.log"

if [ -z "${DISPLAY:-}" ]; then
  echo "smoke: no DISPLAY; scripts/test starts Xvfb" >&2
  exit 1
fi

"$exe" 2>"$work/stderr" &
pid=$!
for _ in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"; echo "smoke: korvelin ended by itself with status $?" >&2
  cat "$log" "$work/stderr" >&2 2>/dev/null
  exit 1
fi
kill -TERM "$pid"
status=0
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "smoke: korvelin did not end within 10 s of SIGTERM" >&2
  kill -KILL "$pid"; exit 1
fi
wait "$pid" || status=$?

fail=0
[ "$status" -eq 0 ] || { echo "smoke: exit status $status" >&2; fail=1; }
[ -f "$log" ] || { echo "smoke: no log at $log" >&2; fail=1; }
if [ -f "$log" ]; then
  head -n 1 "$log" | grep -q '^--- Korvelin 3.2.8 gestartet .* UTC ---$' || { echo "smoke: no banner" >&2; fail=1; }
  grep -q '^Beendet: Signal SIGTERM$' "$log" || { echo "smoke: no end line" >&2; fail=1; }
  if grep -Eiq 'is not installed|module .* not found|failed to load|QQmlApplicationEngine failed|Cannot assign|TypeError|ReferenceError' "$log"; then
    echo "smoke: QML errors in the log" >&2; fail=1
  fi
fi
if [ "$fail" -ne 0 ]; then
  echo "--- log ---" >&2; cat "$log" >&2 2>/dev/null
  echo "--- stderr ---" >&2; cat "$work/stderr" >&2
fi
exit "$fail"
