#!/usr/bin/env bash
# An additional menu on a link inside the main menu's folder, the link pointed at another
# folder: the link's level in the main menu lists a file made in the new folder, and so does
# the additional menu, which now shows the new folder, also when the link is pointed back
# while it shows. A menu on a link outside the menu folders, whose folder another menu leads
# to as well, follows its link when it opens. The new folder was taken for watched by the
# additional menu's watch, which still watched where the link led at the start.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display linked-menu-folder-moved
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m" "$work/eins" "$work/zwei"
printf 'x\n' >"$m/Anton.txt"
printf 'x\n' >"$work/eins/e1.txt"
printf 'x\n' >"$work/zwei/z1.txt"
ln -s "$work/eins" "$m/Verknüpft"
mkdir -p "$work/links"
ln -s "$work/eins" "$work/links/Draußen"
cat >"$config" <<TOML
root = "$m"
language = "de"
hide_file_extensions = false
close_delay_ms = 600000
close_on_focus_lost = false
other_roots = [{ path = "$m/Verknüpft", name = "Verknüpft" }, { path = "$work/links/Draußen", name = "Draußen" }]
TOML

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }

select_row Verknüpft || report
press Right
wait_until row_selected e1.txt || { fail "Right did not open Verknüpft"; report; }
ln -sfn "$work/zwei" "$m/Verknüpft"
wait_until listed z1.txt || fail "the link pointed elsewhere: its level does not list z1.txt: $(rows)"
printf 'x\n' >"$work/zwei/z2.txt"
wait_until listed z2.txt || fail "a file made where the link leads now does not show in its level: $(rows)"

xdotool key Escape
wait_menu hidden "after Escape"
second_start --task menu:0
wait_menu shown "for the menu Verknüpft" || report
focus_menu
wait_until listed z2.txt || fail "the menu Verknüpft does not list z2.txt: $(rows)"
printf 'x\n' >"$work/zwei/z3.txt"
wait_until listed z3.txt || fail "a file made while the menu Verknüpft shows does not show: $(rows)"
# Pointed back while this menu shows it.
ln -sfn "$work/eins" "$m/Verknüpft"
wait_until listed e1.txt || fail "the link pointed back: the menu Verknüpft does not list e1.txt: $(rows)"
printf 'x\n' >"$work/eins/e2.txt"
wait_until listed e2.txt || fail "the link pointed back: a file made there does not show: $(rows)"

# A menu on a link outside every watched folder, pointed elsewhere while it is closed.
xdotool key Escape
wait_menu hidden "after Escape"
ln -sfn "$work/zwei" "$work/links/Draußen"
second_start --task menu:1
wait_menu shown "for the menu Draußen" || report
focus_menu
wait_until listed z3.txt || fail "the menu Draußen does not list z3.txt where its link leads now: $(rows)"
printf 'x\n' >"$work/zwei/z4.txt"
wait_until listed z4.txt || fail "a file made while the menu Draußen shows does not show: $(rows)"

kill -TERM "$pid"
wait_for_end
report
