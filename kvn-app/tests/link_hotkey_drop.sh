#!/usr/bin/env bash
# Web addresses that reach the live menu by the link hot key or by a drop from another program,
# end to end. The hot key opens the menu and takes the clipboard's first line: an address into
# the folder last chosen for links (while it is in the menu and still there), where Return
# saves it under the page's title; text that is no web address (another scheme, hidden
# characters) gives the menu's notice instead, read as a screen reader reads it, or the open
# dialog's own note. A drop of such text is refused; a browser's drop of an address with its
# title opens the link dialog under that title.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xclip dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display link-keys
window_manager
own_session_bus
own_accessibility_bus

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop/Lesen" "$work/Draußen"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
start_link_site
printf '<html><head><title>Die Anleitung</title></head><body></body></html>' >"$work/www/anleitung"
cat >"$config" <<TOML
language = "de"
link_hotkey = "control+alt+KeyL"
close_on_focus_lost = false
close_delay_ms = 600000
TOML
# The newest folders chosen for links: one outside the menu, one that is gone, then Lesen.
printf 'link_recent = ["%s", "%s", "%s"]\n' "$work/Draußen" "$desktop/Weg" "$desktop/Lesen" \
  >"$XDG_CONFIG_HOME/korvelin/position.toml"

notice='Keine Webadresse in der Zwischenablage. Adresse kopieren oder aus dem Browser aufs Menü ziehen.'
# Whether a screen reader reads the notice in the menu now.
notice_read() { read_out | cut -f2 | grep -qxF "$notice"; }
notice_gone() { ! notice_read; }
name_field_holds() { reads text Name "$1"; }
dialog_note_read() { read_out | sed -n '/^frame\tLink speichern\t/,$p' | cut -f2 | grep -qxF "$notice"; }
drag_in() { /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 "$@" >"$work/xdnd.out" 2>&1; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+alt\+KeyL$'

# Another scheme, then hidden characters: the hot key opens the menu and says there is no web
# address; no dialog opens.
offer_text "javascript:alert(1)"
xdotool key ctrl+alt+l
wait_menu shown "link hot key" || report
wait_until notice_read || fail "no notice for javascript:alert(1): $(read_out | tr '\n' '|')"
dialog_hidden || fail "a link dialog opened for javascript:alert(1)"
wait_until notice_gone || fail "the notice stayed"
offer_text "$(printf 'https://exa\u200bmple.org/')"
xdotool key ctrl+alt+l
wait_until notice_read || fail "no notice for an address with a zero-width space"
dialog_hidden || fail "a link dialog opened for an address with a zero-width space"

# An address, a second line after it: the dialog takes the first line, proposes the newest
# folder chosen before that is in the menu and still there, and Return saves it there under
# the page's title. Pressed once more while the dialog is open, with no address on the
# clipboard, the hot key's notice shows in the dialog.
offer_text "$(printf '%s\n%s' "$site/artikel" "Zweite Zeile")"
xdotool key ctrl+alt+l
wait_until dialog_shown || fail "the link hot key opened no dialog for $site/artikel"
wait_until name_field_holds "Artikel über Links" || fail "the page's title is not proposed: $(read_out | grep -i name)"
# The hot key again with no address: the open dialog says so, in its own note.
offer_text "kein Link"
xdotool key ctrl+alt+l
wait_until dialog_note_read || fail "the dialog does not say there is no address: $(read_out | tr '\n' '|')"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
saved="$desktop/Lesen/Artikel über Links.url"
wait_until test -f "$saved" || fail "Return saved no link into Lesen: $(find "$desktop" "$work/Draußen" -name '*.url' | tr '\n' ' ')"
[ "$(url_of "$saved")" = "$site/artikel" ] || fail "the saved link holds $(url_of "$saved")"
wait_until dialog_hidden || fail "the dialog stayed open after saving"

# Drops of text that is no web address are refused on their way in; nothing opens.
wait_menu shown "after saving" || report
for text in "javascript:alert(1)" "$(printf 'https://exa\u200bmple.org/')"; do
  if drag_in --type=text/uri-list "$text"; then fail "the menu took a drop of $text"; fi
  grep -qx 'not accepted' "$work/xdnd.out" || fail "the drop of $text: $(cat "$work/xdnd.out")"
done
dialog_hidden || fail "a refused drop opened the link dialog"

# A browser's drop on the menu: the address and the title the browser shows for it. The
# dialog opens for the level's folder and proposes that title (it stands before the page's own);
# Return saves the link there.
drag_in --type=text/x-moz-url "$site/anleitung" "Anleitung im Browser" || fail "the drop of $site/anleitung: $(cat "$work/xdnd.out")"
wait_until dialog_shown || fail "the dropped address opened no link dialog"
wait_until name_field_holds "Anleitung im Browser" || fail "the browser's title is not proposed: $(read_out | grep -i name)"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
saved="$desktop/Anleitung im Browser.url"
wait_until test -f "$saved" || fail "Return saved no dropped link: $(find "$desktop" -name '*.url' | tr '\n' ' ')"
[ "$(url_of "$saved")" = "$site/anleitung" ] || fail "the dropped link holds $(url_of "$saved")"

kill "$clip" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
