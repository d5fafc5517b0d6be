#!/usr/bin/env bash
# A start after a quit, its log still holding the quit program's lines: the menu comes from the
# new program, whose second start hands its request over and ends, also when the new program is
# slow to come up, as on a loaded machine.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display slow-restart
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Anna"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
kill -TERM "$pid"
wait_for_end

# The next start sits two seconds before the program runs; the second start after it does not.
program="$exe"
exe="$work/slow-start"
cat >"$exe" <<SH
#!/bin/sh
mkdir "$work/slowed" 2>/dev/null && sleep 2
exec "$program" "\$@"
SH
chmod +x "$exe"
start_with_menu
kill -TERM "$pid"
wait_for_end
report
