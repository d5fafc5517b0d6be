#!/usr/bin/env bash
# Web links saved from a live menu, end to end: an address another program put on the
# clipboard is pasted with Ctrl+V, the link dialog opens with the title of the page (served on
# 127.0.0.1), Return saves a ".url" file that Python's configparser reads back; the same link
# in another menu folder is noted, and the dialog grown for the note stays on the screen; Keep
# both, Replace and Cancel do what they say. With KVN_PICTURE_DIR set, the picture of the
# dialog is kept there.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop xclip
. "$tests/tray_support.sh"
. "$tests/link_support.sh"
window_manager

desktop="$HOME/Schreibtisch"
arbeit="$HOME/Arbeit"
mkdir -p "$desktop" "$arbeit"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"

start_link_site
printf '[InternetShortcut]\r\nURL=%s/handbuch\r\n' "$site" >"$arbeit/Doku.url"
printf 'language = "de"\n[[extra_paths]]\npath = "%s"\n' "$arbeit" >"$config"

# The notes' orange in a grab of the dialog.
note_shown() { [ "$(dialog_colour_pixels ff9f0a)" -gt 20 ]; }
# The lowest line of the dialog's window on the screen.
dialog_bottom() { xwininfo -id "$(dialog_window)" | awk '/Absolute upper-left Y:/{y=$NF} /Height:/{h=$NF} END{print y + h}'; }
links_in_desktop() { ls "$desktop" | grep -c '\.url$'; }
# Pastes the address into the open menu and waits for the dialog.
paste_address() {
  offer_text "$1"
  xdotool windowactivate --sync "$win" 2>/dev/null
  press ctrl+v
  wait_until dialog_shown || fail "Ctrl+V of $1 opened no link dialog"
}

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
tray activate "$(tray_item 1)"
wait_menu shown || report

# A plain word is typed into the search, no dialog.
offer_text "Wort"
press ctrl+v
sleep 0.5  # nothing to wait for: the absence of the dialog is checked
dialog_hidden || fail "Ctrl+V of a plain word opened the link dialog"
press Escape

# The address with a tracking parameter: the dialog shows the page's title (it is known once
# the site's icon, asked for after the title, is in the cache); the picture is kept.
paste_address "$site/artikel?utm_source=mail"
wait_until icon_cached || fail "the site's icon was not fetched"
python3 "$tests/x11_grab.py" "$work/link_dialog.png" "$(dialog_window)" || fail "no picture of the dialog"
[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/link_dialog.png" "$KVN_PICTURE_DIR/link_dialog.png"
note_shown && fail "a note is shown for a new link"
press Return
saved="$desktop/Artikel über Links.url"
wait_until test -f "$saved" || fail "Return saved no link named after the title: $(ls "$desktop" | tr '\n' ' ')"
[ "$(url_of "$saved")" = "$site/artikel" ] || fail "the saved link holds $(url_of "$saved")"
wait_until dialog_hidden || fail "the dialog stayed open after saving"

# The same link in another menu folder: once the note says so, Cancel is the primary button
# and Return writes nothing. The dialog grew for the note and still lies wholly on the screen.
paste_address "$site/handbuch"
wait_until note_shown || fail "no note for the link in Arbeit"
[ "$(dialog_bottom)" -le 800 ] || fail "the dialog grew past the screen's bottom to $(dialog_bottom)"
press Return
wait_until dialog_hidden || fail "Return did not close the dialog"
[ "$(links_in_desktop)" = 1 ] || fail "Return with a twin elsewhere wrote a link: $(ls "$desktop" | tr '\n' ' ')"

# Escape closes without writing.
paste_address "$site/handbuch"
wait_until note_shown || fail "no note for the link in Arbeit"
press Escape
wait_until dialog_hidden || fail "Escape did not close the dialog"
[ "$(links_in_desktop)" = 1 ] || fail "Escape wrote a link: $(ls "$desktop" | tr '\n' ' ')"

# The same link here again, Replace (Tab to it) under a new name: the old link gives way.
paste_address "$site/artikel"
wait_until note_shown || fail "no note for the link already here"
press ctrl+a
xdotool type --delay 60 "Neu"
press Tab Tab Tab Tab Return
wait_until test -f "$desktop/Neu.url" || fail "Replace saved no Neu.url: $(ls "$desktop" | tr '\n' ' ')"
[ "$(url_of "$desktop/Neu.url")" = "$site/artikel" ] || fail "Neu.url holds $(url_of "$desktop/Neu.url")"
wait_until test ! -e "$saved" || fail "Replace left the old link"

# Once more: Keep both (the last button, Tab to it) saves a second link beside it.
paste_address "$site/artikel"
wait_until note_shown || fail "no note for the link already here"
press Tab Tab Tab Tab Tab Return
wait_until test -f "$saved" || fail "Keep both saved no second link: $(ls "$desktop" | tr '\n' ' ')"
[ "$(links_in_desktop)" = 2 ] || fail "Keep both left $(ls "$desktop" | tr '\n' ' ')"

kill "$clip" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
