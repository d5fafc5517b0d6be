#!/usr/bin/env bash
# Folders missing at the start and made later, with the real program: once a search has found
# and listed a search-only folder, a file made there afterwards is found by the next search,
# one made while searching too, and one deleted is no longer found; an additional menu whose
# folder was made later shows a file made there while it is open, at its first showing too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display late-folders-follow
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
late="$work/spaet"
mkdir -p "$m"
printf 'x\n' >"$m/Brief.txt"
mappe="$work/mappe"
cat >"$config" <<TOML
root = "$m"
language = "de"
hide_file_extensions = false
close_delay_ms = 600000
close_on_focus_lost = false

[[extra_paths]]
path = "$late"
recursive = false
only_files = false
search_only = true

[[other_roots]]
path = "$mappe"
name = "Mappe"
TOML

start_with_menu '^Ordner fehlt, wird überwacht, sobald es ihn gibt: '
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
unlisted() { ! listed "$1"; }
wait_until listed Brief.txt || fail "the menu does not list Brief.txt"
xdotool key Escape
wait_menu hidden

# Opens the menu and searches for "fund".
search() {
  second_start
  wait_menu shown || report
  focus_menu
  xdotool type --delay 80 fund
  wait_until prints box label "Suche: fund" || fail "no search line for fund ($1)"
}
close() {
  xdotool key Escape Escape
  wait_menu hidden "$1"
}

mkdir -p "$late"
printf 'x\n' >"$late/Fund eins.txt"
search "the folder made"
wait_until listed "Fund eins.txt" || fail "the folder made: a search does not find Fund eins.txt"
close "after the first search"

printf 'x\n' >"$late/Fund zwei.txt"
search "a file added"
wait_until listed "Fund zwei.txt" || fail "a file added to the folder made later is not found by the next search"
printf 'x\n' >"$late/Fund drei.txt"
wait_until listed "Fund drei.txt" || fail "a file added to the folder made later while searching is not found"
close "after the second search"

rm "$late/Fund eins.txt"
search "a file deleted"
wait_until unlisted "Fund eins.txt" || fail "a file deleted from the folder made later is still found"
close "after the third search"

wait_for_log '^Ordner ist jetzt da, bei offenem Menü überwacht: .*/spaet$'

# The same for an additional menu whose folder is made later.
show_mappe() {
  second_start --task menu:0
  wait_menu shown "Mappe ($1)" || report
  focus_menu
}
mkdir -p "$mappe"
printf 'x\n' >"$mappe/Erst.txt"
show_mappe "the folder made"
wait_until listed Erst.txt || fail "the additional menu's folder made: Erst.txt is not listed"
printf 'x\n' >"$mappe/Offen.txt"
wait_until listed Offen.txt || fail "the additional menu's folder made: a file made while it is open does not show"
close "Mappe, first showing"
printf 'x\n' >"$mappe/Zu.txt"
show_mappe "a file added"
wait_until listed Zu.txt || fail "a file added to the additional menu's folder made later does not show"
printf 'x\n' >"$mappe/Dabei.txt"
wait_until listed Dabei.txt || fail "a file made while the additional menu is open does not show"
rm "$mappe/Erst.txt"
wait_until unlisted Erst.txt || fail "a file deleted from the additional menu's folder still shows"
close "Mappe, second showing"

kill -TERM "$pid"
wait_for_end
report
