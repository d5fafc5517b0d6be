#!/usr/bin/env bash
# A folder whose name holds a line break, listed as an additional folder and as an additional
# menu: the settings pages that name it (the folders page, the folder rules list and its
# editor, the chooser of the menu to set) show the name on one line, as the menu does, not cut
# at the break to "Neu…".
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-line-break-names
window_manager
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

mkdir -p "$HOME/Haupt/Neu"$'\n'"Ordner"
: >"$HOME/Haupt/Eins.txt"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
[[extra_paths]]
path = "$HOME/Haupt/Neu\nOrdner"
[[other_roots]]
path = "$HOME/Haupt/Neu\nOrdner"
TOML

start_program --settings
wait_for_log "$all_stages"
/usr/bin/python3 "$tests/settings_line_break_names.py" "$config" "$exe" >"$work/names.log" 2>&1 ||
  fail "$(cat "$work/names.log")"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
