#!/usr/bin/env bash
# The program in a download folder started twice in quick succession (a double click that
# seemed to do nothing, then another): it is installed once, the installed program runs on
# without a restart, and the second start reaches it as a second start does. The first start's
# installed program is held back at its start (strace delays its exec), so that the second start
# would overtake it unless the first one waits for it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox dbus-daemon strace
own_display self-install-twice
window_manager
own_session_bus

mkdir -p "$HOME/Haupt" "$HOME/Downloads/korvelin-3.2.8"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Haupt" >"$config"
download="$HOME/Downloads/korvelin-3.2.8/korvelin"
installed="$HOME/.local/bin/korvelin"
ln "$exe" "$download" 2>/dev/null || cp "$exe" "$download"

exe=strace start_program -f -qq -o /dev/null -b execve -e trace=execve \
  -e inject=execve:delay_enter=1500000 "$download"
first_start=$pid
wait_for_log '^Version [0-9.]* installiert: '
exe="$download" start_program
for pid in "$first_start" "$pid"; do
  wait_for_end
  [ "$status" -eq 0 ] || fail "a start from the download folder ended with $status"
done
wait_for_log "$all_stages"
running() { awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null; }
pid=$(running)
started_pids+=("$pid")
[ "$(readlink "/proc/$pid/exe")" = "$installed" ] || fail "the installed program does not run: $(readlink "/proc/$pid/exe")"
installs() { grep -c '^Version [0-9.]* installiert: ' "$log"; }
[ "$(installs)" -eq 1 ] || fail "two starts installed the program $(installs) times"
same_program() { [ "$(running)" = "$pid" ] && kill -0 "$pid" 2>/dev/null; }
holds_for 5 same_program || fail "the installed program was started again: $(running) after $pid"
! grep -qx 'Beendet: Neustart' "$log" || fail "the installed program was restarted"

kill -TERM "$pid"
wait_for_end
report
