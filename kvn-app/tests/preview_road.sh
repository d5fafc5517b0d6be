#!/usr/bin/env bash
# The preview from the keyboard with the real program: Space on a row opens the preview of its
# entry under the name the row shows, in a window beside the menu; the arrows take the preview
# along, Escape closes the preview first and the menu only after it, Space again closes an
# open preview. What is previewed is read as a screen reader hears it (AT-SPI on a session bus
# of the test's own) and from the window's title. The window's copy button puts the text on
# the clipboard (read back by xclip), its header moves it and its edge resizes it through the
# window manager, and the size lands in config.toml, its save not taken for an outside edit.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip xwininfo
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
preview_window() { xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1; }
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'; }

# The folder, then Anton: Space previews it, in a window 8 px right of the menu.
press Down Down space
wait_for_announcement '^Vorschau: Anton$'
wait_until sh -c "[ -n \"\$(xdotool search --onlyvisible --name '^Vorschau: Anton\$' 2>/dev/null)\" ]" ||
  fail "no preview window for Anton"
preview=$(preview_window Anton)
read -r mx my mw mh <<<"$(geometry "$win")"
read -r px py pw ph <<<"$(geometry "$preview")"
[ "$pw" -eq 480 ] && [ "$ph" -eq 560 ] || fail "the preview is ${pw}x${ph}, not 480x560"
[ "$px" -ge $((mx + mw)) ] && [ "$px" -le $((mx + mw + 16)) ] || fail "the preview at x $px is not beside the menu ($mx + $mw)"
[ "$py" -lt $((my + mh)) ] && [ $((py + ph)) -gt "$my" ] || fail "the preview at y $py does not stand beside the menu ($my, $mh)"
[ "$(xdotool getwindowfocus)" = "$win" ] || fail "the preview took the keyboard from the menu"

# Its copy button, left of the close button in the header: the text is on the clipboard.
xdotool mousemove --window "$preview" $((pw - 60)) 24 click 1
copied_text() { [ "$(clipboard_out 2>/dev/null)" = "$(printf 'eins\nzwei')" ]; }
wait_until copied_text ||
  fail "copy text gave: $(clipboard_out 2>&1)"

# Down takes the preview to Berta, in the same window.
focus_menu
press Down
wait_for_announcement '^Vorschau: Berta$'
wait_until sh -c "[ -n \"\$(xdotool search --onlyvisible --name '^Vorschau: Berta\$' 2>/dev/null)\" ]" ||
  fail "the window's title did not follow to Berta"
# Up over Anton to the folder: a folder is previewed too.
press Up Up
wait_for_announcement '^Vorschau: Ordner$'
wait_for_announcement '^Vorschau: Anton$' 2

# Escape closes the preview and leaves the menu; Space opens it anew on the same row.
press Escape
wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Vorschau: " 2>/dev/null)" ]' ||
  fail "Escape left the preview window shown"
press space
wait_for_announcement '^Vorschau: Ordner$' 2
shown || fail "Escape with a preview open closed the menu"
# Space closes it again; on Anton a drag on its header moves it and one on its right edge
# widens it, both through the window manager; the new size is remembered.
press space Down space
wait_for_announcement '^Vorschau: Anton$' 3
wait_until sh -c "[ -n \"\$(xdotool search --onlyvisible --name '^Vorschau: Anton\$' 2>/dev/null)\" ]" || fail "no preview window for Anton again"
preview=$(preview_window Anton)
read -r px py pw ph <<<"$(geometry "$preview")"
xdotool mousemove --window "$preview" 200 24 mousedown 1
follow_drag "$preview" 1 0 || fail "the header drag did not move the window: $(geometry "$preview")"
read -r px py _ <<<"$(geometry "$preview")"
xdotool mousemove_relative --sync 30 20 mousemove_relative --sync 30 20 mouseup 1
moved() { read -r x y _ <<<"$(geometry "$preview")"; [ "$x" -eq $((px + 60)) ] && [ "$y" -eq $((py + 40)) ]; }
wait_until moved || fail "the header drag did not move the window by 60, 40 from $px $py: $(geometry "$preview")"
read -r px py pw ph <<<"$(geometry "$preview")"
xdotool mousemove --window "$preview" $((pw - 2)) $((ph / 2)) mousedown 1
follow_drag "$preview" 1 0 || fail "the edge drag did not widen the window: $(geometry "$preview")"
read -r _ _ pw _ <<<"$(geometry "$preview")"
xdotool mousemove_relative --sync 40 0 mousemove_relative --sync 40 0 mouseup 1
widened() { read -r _ _ w _ <<<"$(geometry "$preview")"; [ "$w" -eq $((pw + 80)) ]; }
wait_until widened || fail "the edge drag did not widen the window by 80 from $pw: $(geometry "$preview")"
remembered() { python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb")).get("preview_size"))' "$config"; }
wait_until sh -c "[ \"\$(python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], \"rb\")).get(\"preview_size\"))' '$config')\" = '[$((pw + 80)), $ph]' ]" ||
  fail "the size was not remembered: $(remembered)"
# The program's own save, in use at once, is no change from outside waiting for a restart.
only_outside_edit_logged

# With no preview Escape closes the menu.
focus_menu
press Escape Escape
wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Korvelin$" 2>/dev/null)" ]' ||
  fail "Escape after the preview's close did not close the menu"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
grep -q 'Vorschau konnte nicht' "$log" && fail "the preview could not be shown: $(grep 'Vorschau' "$log")"
report
