#!/usr/bin/env bash
# A cache of site icons that takes no file, on a full disk and then read-only: the site's icon
# was fetched, its storing refused and logged, and the row never showed it, at every opening.
# The fetched icon is shown for the run; a start whose cache takes it stores it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send fusermount3
need_python_xlib
need_fuse
. "$tests/link_support.sh"
own_display site-icon-cache-refused
window_manager
own_session_bus

start_link_site
port="${site##*:}"
menu="$HOME/Haupt"
mkdir -p "$menu"
printf '[InternetShortcut]\nURL=%s/artikel\n' "$site" >"$menu/Artikel.url"
stay_open_config "$menu"
cache="$XDG_CACHE_HOME/Korvelin/Linksymbole"
icon="$cache/links.example_$port.ico"
mkdir -p "$cache"

icon_shown() { [ "$(menu_pixels_near ff4000)" -gt 100 ]; }
# One run of the program whose cache refuses the icon with the reason $1: the row shows the
# fetched icon, also when the menu is opened again.
run_refused() {
  rm -f "$log"
  start_program
  wait_for_log "$all_stages"
  second_start
  wait_menu shown || report
  wait_until icon_shown || fail "$1: the row shows no site icon: $(menu_pixels_near ff4000) pixels"
  grep -qF "Linksymbol nicht gespeichert ($icon): $1" "$log" || fail "$1: the refused icon is not logged"
  xdotool key Escape
  wait_menu hidden || fail "$1: the menu stays open"
  second_start
  wait_menu shown || report
  wait_until icon_shown || fail "$1: the reopened row shows no site icon"
  kill -TERM "$pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

start_blocking_drive "$cache" "$work/drive.dead" full
run_refused "No space left on device"
fusermount3 -u "$cache" || fail "the drive did not let go"

# Its switch file never made, the drive answers all and takes no file.
start_blocking_drive "$cache" "$work/drive.dead" below
run_refused "Read-only file system"
fusermount3 -u "$cache" || fail "the drive did not let go"

rm -f "$log"
start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
wait_until test -s "$icon" || fail "the start whose cache takes the icon does not store it"
wait_until icon_shown || fail "the stored icon is not shown"
kill -TERM "$pid"
wait_for_end
report
