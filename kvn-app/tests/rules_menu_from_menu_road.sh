#!/usr/bin/env bash
# "As a separate menu …" in a folder's context menu opens the Folder rules page on that folder
# with its menu tab at once (rules_menu_from_menu.py): the new menu takes a name and a shortcut
# there, read back from config.toml, without switching the menu off and on first.
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
need_pyatspi
own_display rules-menu-from-menu
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu="$HOME/Menü"
mkdir -p "$menu/Rechnungen"
: >"$menu/Haupt.txt"
: >"$menu/Rechnungen/Beleg.pdf"
printf 'language = "de"\nroot = "%s"\nhotkey = "control+KeyQ"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' \
  "$menu" >"$config"

start_program
wait_for_log "$all_stages"
/usr/bin/python3 "$here/rules_menu_from_menu.py" "$config" "$exe" "$menu" >"$work/rules.log" 2>&1 \
  || fail "the separate menu asked from the menu: $(cat "$work/rules.log")"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
