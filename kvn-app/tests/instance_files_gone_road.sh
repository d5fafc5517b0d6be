#!/usr/bin/env bash
# The single instance's socket removed while the real program runs, then its whole folder, then
# the folder moved away (as a clean-up of the cache or runtime folder does): the program listens
# there again, so a later start hands its request over and ends instead of waiting and running a
# second program beside it, whose hot key and tray icon the first one holds.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display instance-files-gone
window_manager --config-file /dev/null
own_session_bus

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Anna"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
handed='^Korvelin läuft bereits – Anfrage weitergegeben\.$'
serves() { [ -S "$sock" ] && [ "$(cat "$folder/instanz.pid" 2>/dev/null)" = "$first" ] && [ -s "$folder/instanz.key" ]; }

# Twice: in the usual runtime folder, and in one whose socket path is too long for an address
# (the program reaches its socket through the folder held open, which follows a moved folder).
long_runtime="$work/$(printf 'r%.0s' $(seq 1 120))"
mkdir -p "$long_runtime"
chmod 700 "$long_runtime"
for runtime in "$XDG_RUNTIME_DIR" "$long_runtime"; do
  export XDG_RUNTIME_DIR="$runtime"
  folder="$XDG_RUNTIME_DIR/Korvelin"
  sock="$folder/instanz.sock"
  where="(runtime folder of ${#runtime} bytes)"
  start_program
  first=$pid
  wait_for_log "$all_stages" || report
  wait_until serves || { fail "the instance does not serve $where"; report; }

  # Each clean-up, then a start with the menu request: handed over at once, and the menu shows.
  for gone in socket folder moved; do
    case $gone in
      socket) what="its socket was removed"; rm -f "$sock" ;;
      folder) what="its folder was removed"; rm -rf "$folder" || fail "the folder could not be removed $where" ;;
      moved) what="its folder was moved away"; mv "$folder" "$work/moved-away-${#runtime}" ;;
    esac
    wait_until serves || { fail "the instance does not listen again once $what $where"; report; }
    second_start
    grep -Eq "$handed" "$work/stderr.run" || fail "the start after $what ran $where: $(cat "$work/stderr.run")"
    wait_menu shown "after $what $where" || report
    xdotool key Escape
    wait_menu hidden || report
  done
  [ "$(stat -c %a "$folder")" = 700 ] || fail "the instance folder came back with mode $(stat -c %a "$folder")"
  [ "$(stat -c %a "$folder/instanz.key")" = 600 ] || fail "the key came back with mode $(stat -c %a "$folder/instanz.key")"
  kill -TERM "$first"
  wait_for_end
  [ "$status" -eq 0 ] || fail "the program ended with $status $where"
done
report
