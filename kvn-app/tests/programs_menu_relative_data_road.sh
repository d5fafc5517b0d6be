#!/usr/bin/env bash
# With a relative XDG_DATA_HOME, which the desktop's base directory rules say to ignore, the
# programs menu on the system's application folder still merges the user's launchers from
# ~/.local/share/applications, and a folder of that name under wherever the program was
# started from adds nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display programs-menu-relative-data
own_session_bus
own_accessibility_bus
window_manager

apps="$HOME/.local/share/applications"
system="$work/system/applications"
started_in="$work/started-in"
export XDG_DATA_DIRS="$work/system"
mkdir -p "$apps" "$system" "$started_in/relativ/applications" "$HOME/Haupt"
: >"$HOME/Haupt/Eins.txt"
launcher() { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=/bin/true\n' "$2" >"$1"; }
launcher "$apps/kvn-mail.desktop" "Post"
launcher "$system/kvn-calc.desktop" "Rechner"
launcher "$started_in/relativ/applications/kvn-stray.desktop" "Fremd"
programs_menu_config "$system"

rows() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | sort | paste -sd'|'; }
rows_are() { [ "$(rows)" = "$1" ]; }

cd "$started_in" || exit 1
export XDG_DATA_HOME=relativ
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task menu:0
wait_menu shown || report
focus_menu
wait_until rows_are 'Post|Rechner' || fail "with a relative XDG_DATA_HOME the programs menu lists: $(rows)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
