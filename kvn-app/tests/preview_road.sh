#!/usr/bin/env bash
# The preview from the keyboard with the real program: Space on a row opens the preview of its
# entry under the name the row shows, the arrows take the preview along, Escape closes the
# preview first and the menu only after it, Space again closes an open preview. What is
# previewed is read as a screen reader hears it (AT-SPI on a session bus of the test's own);
# a second Space after Escape shows that the preview closed.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview
window_manager --config-file /dev/null
own_session_bus
listen_to_announcements

menu_folder="$work/menu"
mkdir -p "$menu_folder/Ordner"
printf 'eins\nzwei\n' >"$menu_folder/Anton.txt"
printf 'drei\n' >"$menu_folder/Berta.md"
: >"$menu_folder/Ordner/innen.txt"
# The rows show names without extensions, so the announced names are the rows' and not the files'.
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$menu_folder" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '
second_start
wait_menu shown || report
focus_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
shown() { [ -n "$(menu_window)" ]; }

# The folder, then Anton: Space previews it; Down takes the preview to Berta.
press Down Down space
wait_for_announcement '^Vorschau: Anton$'
press Down
wait_for_announcement '^Vorschau: Berta$'
# Up over Anton to the folder: a folder is previewed too.
press Up Up
wait_for_announcement '^Vorschau: Ordner$'
wait_for_announcement '^Vorschau: Anton$' 2

# Escape closes the preview and leaves the menu; Space opens it anew on the same row.
press Escape
press space
wait_for_announcement '^Vorschau: Ordner$' 2
shown || fail "Escape with a preview open closed the menu"
# Space closes it again, and with no preview Escape closes the menu.
press space Down space
wait_for_announcement '^Vorschau: Anton$' 3
press Escape Escape
wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Korvelin$" 2>/dev/null)" ]' ||
  fail "Escape after the preview's close did not close the menu"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
grep -q 'Vorschau konnte nicht' "$log" && fail "the preview could not be shown: $(grep 'Vorschau' "$log")"
report
