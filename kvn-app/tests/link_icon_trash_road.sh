#!/usr/bin/env bash
# A web link with an icon of the user's choosing, deleted in the live menu: its icon, kept
# beside it under its name, goes to the trash with it and comes back with Ctrl+Z, so that no
# icon of a deleted link is left for a link saved later under the same name.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
. "$tests/link_support.sh"
own_display link-icon-trash
window_manager
own_session_bus
own_accessibility_bus

printf 'language = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' >"$config"
desktop_link_with_own_icon http://127.0.0.1:9/handbuch
trash="$XDG_DATA_HOME/Trash"
# Another link naming an icon it shares: that one is not the deleted link's own and stays.
cp "$work/blau.ico" "$icons/Gemeinsam.ico"
printf '[InternetShortcut]\r\nIconFile=%s\r\nURL=http://127.0.0.1:9/fremd\r\n' "$icons/Gemeinsam.ico" \
  >"$desktop/Fremd.url"

link_trashed() { [ ! -e "$desktop/Handbuch.url" ] && [ -f "$trash/files/Handbuch.url" ]; }
trash_holds() { ls -A "$trash/files" 2>/dev/null | tr '\n' ' '; }

start_with_menu

press Down
wait_until row_selected Fremd || fail "Down did not select Fremd: $(row_states Fremd)"
press Down
wait_until row_selected Handbuch || fail "Down did not select the link: $(row_states Handbuch)"
press Delete Delete
wait_until link_trashed || fail "Delete twice did not move the link to the trash: $(ls "$desktop" | tr '\n' ' ')"
wait_until test ! -e "$icons/Handbuch.ico" || fail "the deleted link's icon is left in .symbole: $(ls -A "$icons" | tr '\n' ' ')"
cmp -s "$trash/files/Handbuch.ico" "$work/blau.ico" || fail "the icon is not in the trash: $(trash_holds)"
cmp -s "$icons/Gemeinsam.ico" "$work/blau.ico" || fail "another link's icon went too: $(ls -A "$icons" | tr '\n' ' ')"

# Ctrl+Z brings link and icon back, and leaves nothing of either in the trash.
press ctrl+z
wait_until test -f "$desktop/Handbuch.url" || fail "Ctrl+Z did not bring the link back: $(ls "$desktop" | tr '\n' ' ')"
wait_until test -f "$icons/Handbuch.ico" || fail "the link came back without its icon: $(ls -A "$icons" | tr '\n' ' ')"
cmp -s "$icons/Handbuch.ico" "$work/blau.ico" || fail "the icon back is not the link's own"
wait_until prints_nothing trash_holds || fail "the trash still holds $(trash_holds)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
