#!/usr/bin/env bash
# The first start without settings opens the desktop folder that user-dirs.dirs names, read as
# the shell and xdg-user-dirs read it: the user's own line added below the written one wins,
# however indented, and its escaped quotes are part of the folder's name. The settings written
# then keep that folder.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display user-dirs-desktop
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

desk="$HOME/Mein \"Tisch\""
mkdir -p "$HOME/Desktop" "$desk"
: >"$HOME/Desktop/alter-tisch.txt"
: >"$desk/auf-dem-tisch.txt"
cat >"$XDG_CONFIG_HOME/user-dirs.dirs" <<'DIRS'
# This file is written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/Desktop"
XDG_DOCUMENTS_DIR="$HOME/Dokumente"
    XDG_DESKTOP_DIR = "$HOME/Mein \"Tisch\""
DIRS
rm -f "$config"

start_with_menu
wait_until rows_are "auf-dem-tisch.txt|" || fail "the menu shows $(rows), not the desktop folder user-dirs.dirs names last"
grep -qxF "Menüordner:    $desk" "$log" || fail "the log names another menu folder: $(grep '^Menüordner:' "$log")"
wait_until test -f "$config" || fail "no settings were written"
config_setting_is root "$desk" || fail "the settings keep the menu folder $(config_setting root)"

kill -TERM "$pid"
wait_for_end
report
