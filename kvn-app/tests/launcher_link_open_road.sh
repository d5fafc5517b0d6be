#!/usr/bin/env bash
# Symbolic links in a menu folder, named without an extension, that lead to launchers kept
# elsewhere (as a user links a program into a menu under a name of their own): opened from the
# menu, twice, the trusted one starts its program, as files dropped on it do, and is never
# handed to the desktop's opener, which would show the launcher's text in an editor; the
# untrusted one asks first.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display launcher-link-open
own_session_bus
own_accessibility_bus
window_manager
record_xdg_open

m="$HOME/Haupt"
mkdir -p "$m" "$work/programme"
printf '#!/bin/sh\n: >"%s/started.$$"\n' "$work" >"$work/bin/werkzeug"
chmod +x "$work/bin/werkzeug"
printf '[Desktop Entry]\nType=Application\nName=Werkzeug\nExec=%s\n' "$work/bin/werkzeug" >"$work/programme/tool.desktop"
chmod 755 "$work/programme/tool.desktop"
printf '[Desktop Entry]\nType=Application\nName=Fremd\nExec=%s\n' "$work/bin/werkzeug" >"$work/programme/fremd.desktop"
chmod 644 "$work/programme/fremd.desktop"
ln -s "$work/programme/tool.desktop" "$m/Editor"
ln -s "$work/programme/fremd.desktop" "$m/Fremder"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\nclose_after_open = false\nlog_timing = true\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
starts() { find "$work" -maxdepth 1 -name 'started.*' | wc -l; }
starts_are() { [ "$(starts)" -eq "$1" ]; }
question_window() { xdotool search --onlyvisible --name '^Unbekannter Programmstarter$' 2>/dev/null | head -n1; }

for round in 1 2; do
  focus_menu
  select_row Editor && press Return
  wait_until starts_are "$round" || fail "opening the link Editor ($round.) did not start its launcher's program"
  [ ! -s "$work/opened" ] || fail "the link Editor went to the desktop's opener: $(cat "$work/opened")"
  # A start is tracked, and the entry not started again, until a window takes the focus or
  # its time is up.
  wait_for_count '^\[timing\] Start bis Programm offen: [0-9]+ ms \(Zeitlimit\)$' "$round"
done

focus_menu
select_row Fremder && press Return
wait_until prints question_window || fail "opening the link to an untrusted launcher did not ask"
[ "$(starts)" -le 2 ] || fail "the untrusted launcher started before the answer"
[ ! -s "$work/opened" ] || fail "the link Fremder went to the desktop's opener: $(cat "$work/opened")"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
