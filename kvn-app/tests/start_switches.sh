#!/usr/bin/env bash
# A switch without its value, or with a value that does not read, counts as absent: the start
# goes on as without it and names what it ignored in the log, as it names unknown arguments. A
# second start hands over the request of the switches that remain.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display switches
window_manager
own_session_bus
own_accessibility_bus
two_other_menus
: >"$HOME/Menü/haupt.txt"

started_or_ended() { grep -Eq -- "$all_stages" "$log" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; }

# "--config" last: the usual settings file holds (its other menus are there below).
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --bogus 300 --key-gap soon --open --config
wait_until started_or_ended
kill -0 "$pid" 2>/dev/null || { fail "the start ended: $(cat "$work/stderr.run")"; report; }
wait_for_log '^Unbekannter Schalter ignoriert: "--bogus"$'
wait_for_log '^Argument ignoriert: "300"$'
wait_for_log '^Argument ignoriert: "--key-gap"$'
wait_for_log '^Argument ignoriert: "soon"$'
wait_for_log '^Argument ignoriert: "--config"$'
wait_menu shown "--open beside ignored switches"
first=$pid

# A request the parser rejects: "--menu" decides.
second_start --task menu:+1 --menu "$HOME/Zwei"
grep -qx 'Argument ignoriert: "menu:+1"' "$work/stderr.run" ||
  fail "the second start did not name the request it ignored: $(cat "$work/stderr.run")"
wait_until rows_are 'zwei.txt|' || fail "--menu after a rejected --task did not open that menu: $(rows)"

# "--set-root" last: no folder, so no restart; the running instance shows the main menu.
wait_menu shown "the other menu"
focus_menu
xdotool key Escape
wait_menu hidden "Escape in the other menu"
second_start --set-root
grep -qx 'Argument ignoriert: "--set-root"' "$work/stderr.run" ||
  fail "the second start did not name the switch it ignored: $(cat "$work/stderr.run")"
wait_until rows_are 'haupt.txt|' || fail "--set-root without a folder did not show the main menu: $(rows)"
kill -0 "$first" 2>/dev/null || fail "--set-root without a folder ended the running instance"
[ "$(awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null)" = "$first" ] ||
  fail "--set-root without a folder restarted the instance"
grep -q '^Kein Ordner' "$log" && fail "--set-root without a folder looked for one"

kill -TERM "$pid"
wait_for_end
report
