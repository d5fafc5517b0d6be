#!/usr/bin/env bash
# The menu's folder deleted while the menu is open, then made again, with the real program: the
# menu opened again lists the new folder's files, a file made while it is open shows, and so
# does one made while it was closed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display gone-root
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Brief Dach; do printf 'x\n' >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
unlisted() { ! listed "$1"; }
reopen() {
  second_start
  wait_menu shown || report
  focus_menu
}

wait_until listed Brief.txt || fail "the menu does not list Brief.txt"
rm -rf "$m"
wait_until unlisted Brief.txt || fail "with its folder gone the menu still lists Brief.txt"
xdotool key Escape
wait_menu hidden "after Escape with the folder gone"

mkdir -p "$m"
printf 'x\n' >"$m/Zettel.txt"
reopen
wait_until listed Zettel.txt || fail "the folder made again: the menu does not list Zettel.txt"
printf 'x\n' >"$m/Später.txt"
wait_until listed Später.txt || fail "the folder made again: a file made with the menu open does not show"
xdotool key Escape
wait_menu hidden
printf 'x\n' >"$m/Danach.txt"
reopen
wait_until listed Danach.txt || fail "the folder made again: a file made while the menu was closed does not show"
wait_for_log '^Ordner fehlt, wird überwacht, sobald es ihn gibt: '

kill -TERM "$pid"
wait_for_end
report
