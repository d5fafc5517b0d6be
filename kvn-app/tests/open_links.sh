#!/usr/bin/env bash
# Web links end to end: a ".url" file and a link desktop entry opened from the menu hand their
# web address to the desktop's opener, never the file itself; a link of another scheme opens
# nothing, and the address of a byte file that ends in letters that are not ASCII is never cut
# short into another one. The opener is a recorder on PATH that writes its arguments, one file
# per start. A dropped address too long for a ".url" file is refused in the writer's own words.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xprop xwininfo
need_python_xlib
own_display links
window_manager

records="$work/records"
mkdir -p "$records" "$work/bin"
cat >"$work/bin/xdg-open" <<REC
#!/bin/sh
for arg in "\$@"; do printf '%s\n' "\$arg"; done >"$records/.part.\$\$"
mv "$records/.part.\$\$" "$records/\$(date +%s%N)-\$\$"
REC
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
printf '[InternetShortcut]\nURL=https://example.org/a b?x=1\n' >"$desktop/Seite.url"
printf '[Desktop Entry]\nType=Link\nName=Handbuch\nURL=https://example.com/handbuch\n' >"$desktop/Handbuch.desktop"
printf '[InternetShortcut]\nURL=file:///etc/passwd\n' >"$desktop/Heimlich.url"
# UTF-8 without a mark: read as bytes, the address ends in "Ã©".
printf '[InternetShortcut]\r\nURL=https://a.de/caf\xc3\xa9\r\n' >"$desktop/Kaffee.url"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\nask_on_link_drop = false\n' >"$config"

records_count() { ls "$records" | wc -l; }
# The recorded arguments of the n-th start.
record() { cat "$records/$(ls "$records" | sort | sed -n "${1}p")"; }
wait_records() {
  for _ in $(seq 1 300); do
    [ "$(records_count)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "the opener holds $(records_count) starts, $1 expected ($2)"
  return 1
}
# The rows the first level shows, counted on a picture of the window.
rows_shown() {
  local width height
  width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
  height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" || return 0
  local bands
  mapfile -t bands < <(python3 "$tests/row_bands.py" "$work/menu.png" 30 $((width - 10)) 40 $((height - 30)))
  echo "${bands[0]:-0}"
}
# Escape clears the search first, then closes the menu.
close_menu() {
  for _ in 1 2 3; do
    [ -z "$(menu_window)" ] && return 0
    xdotool key Escape
    for _ in $(seq 1 20); do [ -z "$(menu_window)" ] && return 0; sleep 0.1; done
  done
  wait_menu hidden "after Escape"
}
# Opens the menu when it is closed, types a part of the entry's name and waits until the
# search shows that entry alone, then Return.
open_by_name() {
  [ -n "$(menu_window)" ] || second_start
  wait_menu shown "before $1" || return 1
  xdotool type --delay 60 "$1"
  for _ in $(seq 1 100); do
    [ "$(rows_shown)" = 1 ] && break
    sleep 0.1
  done
  [ "$(rows_shown)" = 1 ] || fail "typing \"$1\" leaves $(rows_shown) rows"
  xdotool key Return
}

start_program --open
wait_for_log "$all_stages"
wait_menu shown "the first opening"

open_by_name seite
wait_records 1 "Seite.url"
[ "$(record 1)" = "https://example.org/a%20b?x=1" ] || fail "the .url file opened as: $(record 1)"

close_menu
open_by_name handbuch
wait_records 2 "Handbuch.desktop"
[ "$(record 2)" = "https://example.com/handbuch" ] || fail "the link entry opened as: $(record 2)"
grep -q 'Ziel der Verknüpfung fehlt' "$log" && fail "the link entry was taken for a missing target"

close_menu
open_by_name heimlich
wait_for_log '^Link nicht geöffnet \(.*Heimlich\.url\): Schema "file" nicht erlaubt$'
[ "$(records_count)" -eq 2 ] || fail "a file link reached the opener: $(record 3)"

# Its address whole, never cut before its last letter (a shorter address is another page).
close_menu
open_by_name kaffee
wait_records 3 "Kaffee.url"
[ "$(record 3)" = "https://a.de/caf%C3%A9" ] || fail "Kaffee.url opened as: $(record 3)"

# A browser's drop of an address of 2084 characters, with its page's title: saved at once
# (no question asked), it is refused for its length, in the writer's words, and no file is made.
close_menu
second_start
wait_menu shown "before the drop"
long="https://example.org/$(printf 'a%.0s' $(seq 1 2064))"
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 "$long" "Lange Seite" --type=text/x-moz-url >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_for_log '^Link konnte nicht gespeichert werden \(.*\): Web-Link zu lang für eine \.url-Datei \(Windows öffnet höchstens 2083 Zeichen\)$'
[ -z "$(find "$desktop" -name 'Lange Seite*')" ] || fail "a link too long was saved"

kill -TERM "$pid"
wait_for_end
report
