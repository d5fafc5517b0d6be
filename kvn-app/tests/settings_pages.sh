#!/usr/bin/env bash
# The settings window's General and Folder pages in the real program, on a display and a
# session bus of the test's own: each change made by a click and by the keyboard reaches
# config.toml (read back with tomllib) and the menu opened next; each page read as a screen
# reader reads it (settings_pages.py).
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-pages
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu="$HOME/Menü"
extra="$HOME/Extra"
mkdir -p "$menu" "$extra"
: >"$menu/Haupt.txt"
: >"$extra/Notiz.txt"
printf 'language = "de"\nroot = "%s"\nhotkey = "control+KeyQ"\nclose_on_focus_lost = false\n\n[[extra_paths]]\npath = "%s"\n' \
  "$menu" "$extra" >"$config"
start_program --settings
wait_for_log "$all_stages"

/usr/bin/python3 "$here/settings_pages.py" "$config" "$exe" >"$work/driver.log" 2>&1 \
  || fail "the pages: $(cat "$work/driver.log")"
report
