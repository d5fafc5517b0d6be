#!/usr/bin/env bash
# The first start from a download folder with a relative XDG_DATA_HOME, which the desktop's
# base directory rules say to ignore: the application entry goes under ~/.local/share, not into
# a folder of that name under wherever the program was started from.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox dbus-daemon
own_display self-install-relative-data
window_manager
own_session_bus

mkdir -p "$HOME/Haupt" "$HOME/Downloads/korvelin-3.2.8" "$work/started-in"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Haupt" >"$config"
download="$HOME/Downloads/korvelin-3.2.8/korvelin"
installed="$HOME/.local/bin/korvelin"
ln "$exe" "$download" 2>/dev/null || cp "$exe" "$download"

cd "$work/started-in" || exit 1
XDG_DATA_HOME=relativ exe="$download" start_program
wait_for_end
[ "$status" -eq 0 ] || fail "the start from the download folder ended with $status"
wait_for_log "$all_stages"
pid=$(awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null)
started_pids+=("$pid")
[ "$(readlink "/proc/$pid/exe")" = "$installed" ] || fail "the installed program does not run: $(readlink "/proc/$pid/exe")"
[ -e "$work/started-in/relativ" ] &&
  fail "the application entry went under the folder started in: $(find "$work/started-in" | tr '\n' ' ')"
[ -f "$HOME/.local/share/applications/korvelin.desktop" ] || fail "no application entry under ~/.local/share"

kill -TERM "$pid"
wait_for_end
report
