#!/usr/bin/env bash
# The menu from the keyboard, with the real window under a window manager: a second start
# opens the menu, typing narrows the level, arrows and Enter open a folder as the next level,
# the footer's function keys reach their actions, Escape clears the search, then closes, and
# Ctrl+"," opens the settings window.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xclip
# A display of its own: keys and a window manager on the shared test display would reach the
# windows of the tests running beside this one (and theirs this menu).
own_display keys

menu_folder="$work/menu"
mkdir -p "$menu_folder/Alpha" "$menu_folder/Beta" "$menu_folder/Gamma"
for name in Anton Berta Cäsar Dora Emil Friedrich; do : >"$menu_folder/$name.txt"; done
: >"$menu_folder/Alpha/eins.txt"
: >"$menu_folder/Alpha/zwei.txt"
# Closing by itself (pointer away, focus lost) is another test's matter: here only keys close.
# The file manager is a recorder: Ctrl+O must open the active level's folder in it, as one argument.
recorder="$work/file-manager"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$work/shown-folder" >"$recorder"
chmod +x "$recorder"
printf 'root = "%s"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nfile_manager = "%s"\n' "$menu_folder" "$recorder" >"$config"

window_manager --config-file /dev/null

# Waits (30 s at most) until the condition command succeeds.
shown() { [ -n "$(menu_window)" ]; }
hidden() { [ -z "$(menu_window)" ]; }
width() { xwininfo -id "$win" | awk '/^  Width:/ {print $2}'; }
press() { xdotool key --window "$win" --delay 40 "$@"; }
typed() { xdotool type --window "$win" --delay 60 "$1"; }

start_program
wait_for_log "$all_stages"
# The first opening is prepared in the background; the request follows once that is done.
wait_for_log '^\[vorwärmen\] '
second_start
wait_until shown || fail "a second start showed no menu"
win=$(menu_window)
[ -n "$win" ] || { report; exit 1; }
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
wait_until sh -c "[ \"\$(xdotool getwindowfocus)\" = '$win' ]" || fail "the menu did not get the keyboard"
start_width=$(width)
here=$(dirname "$0")
# The pixels of the level's heading (its title, or the search field while a search is typed).
heading() {
  python3 "$here/x11_grab.py" "$work/grab.png" "$win" 2>/dev/null &&
    python3 -c 'import sys, zlib, struct, hashlib
d = open(sys.argv[1], "rb").read(); pos, idat = 8, b""
while pos < len(d):
    n, kind = struct.unpack(">I4s", d[pos:pos + 8]); body = d[pos + 8:pos + 8 + n]; pos += 12 + n
    if kind == b"IHDR": width = struct.unpack(">I", body[:4])[0]; unit = 4 if body[9] == 6 else 3
    if kind == b"IDAT": idat += body
print(hashlib.sha1(zlib.decompress(idat)[:36 * (width * unit + 1)]).hexdigest())' "$work/grab.png"
}
grab() { heading >"$work/$1.heading"; }
looks_like() { [ "$(heading)" = "$(cat "$work/$1.heading")" ]; }
looks_unlike() { local now; now=$(heading) && [ -n "$now" ] && [ "$now" != "$(cat "$work/$1.heading")" ]; }
wider() { [ "$(width)" -gt "$start_width" ]; }
grab start

# Typing shows the search in the level's heading; Escape clears it and the title is back.
typed "qqq"
wait_until looks_unlike start || fail "typing showed no search"
press Escape
wait_until looks_like start || fail "Escape did not bring the title back"
shown || fail "the first Escape closed the menu"

# Enter on the folder typed to opens it as the next level beside the first.
typed "lph"
press Return
wait_until wider || fail "Enter opened no next level"

# In the next level the arrows move and F2 opens the row's rename field, which Escape closes
# again (without it, Escape would leave the level); Ctrl+O for the level's folder in the file
# manager.
press Down F2 Escape
press ctrl+o
for _ in $(seq 1 100); do [ -s "$work/shown-folder" ] && break; sleep 0.05; done
grep -qxF "$menu_folder/Alpha" "$work/shown-folder" 2>/dev/null ||
  fail "Ctrl+O gave the file manager '$(cat "$work/shown-folder" 2>/dev/null)', not $menu_folder/Alpha"

# Ctrl+C offers the selected entry to file managers on the clipboard; Ctrl+V reads it back and
# pastes a numbered copy beside it.
press ctrl+c
clip() { clipboard_out "$1" 2>/dev/null; }
uri_copied() { clip text/uri-list | grep -q "^file://$menu_folder/Alpha/[a-z]*\.txt"$'\r'"\$"; }
wait_until uri_copied || fail "Ctrl+C put no URI list on the clipboard: $(clip text/uri-list)"
[ "$(clip x-special/gnome-copied-files | head -n 1)" = copy ] ||
  fail "the copied files are not marked as a copy: $(clip x-special/gnome-copied-files)"
press ctrl+v
wait_for_log "^Kopiert: $menu_folder/Alpha/[a-z]* 2\\.txt\$"

# Left goes back to the first level, whose search Escape clears; the next Escape closes.
press Left
grab two_levels
press Escape
wait_until looks_unlike two_levels || fail "Escape in the first level did not clear its search"
shown || fail "Escape closed the menu instead of clearing the first level's search"
press Escape
wait_until hidden || fail "the last Escape did not close the menu"
# The window went away between the key's press and release.
xdotool keyup Escape

# Ctrl+"," opens the settings window, as the app menu's row does.
second_start
wait_until shown || fail "the menu did not open again"
win=$(menu_window)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
press ctrl+comma
# The window's title is in the UI language, which this test leaves to the environment.
settings_shown() { [ -n "$(xdotool search --onlyvisible --name '^(Einstellungen|Settings)$' 2>/dev/null)" ]; }
wait_until settings_shown || fail "Ctrl+\",\" opened no settings window: $(grep -a 'Noch nicht' "$log")"

# The program ends at once while its menu is shown.
second_start
wait_until shown || fail "the menu did not open again"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
