#!/usr/bin/env bash
# An entry cut in the menu and pasted into another folder gives the clipboard up once it has
# moved, so that it is not moved twice; an entry copied while that paste still runs is the
# user's newer content and stays on the clipboard. The cut entry is a link to a drive that
# holds the paste up while it stops answering.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_fuse
own_display copy-during-cut-paste
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ziel"
printf 'n\n' >"$m/Ziel/Notiz.txt"
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" below Fern.txt
ln -s "$drive/Fern.txt" "$m/Verweis"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

offered() { clipboard_out x-special/gnome-copied-files 2>/dev/null; }
offers() { [ "$(offered)" = "$1" ]; }
pasting() { thread_runs "$pid" paste; }

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
select_row Verweis
press ctrl+x
wait_until offers "$(printf 'cut\nfile://%s' "$m/Verweis")" || fail "the menu's cut offers: $(offered)"

# The drive stops answering: the paste into Ziel waits on the link's place.
touch "$dead"
select_row Ziel
press Right
wait_until row_selected Notiz.txt || fail "Ziel's level did not take the keyboard"
press ctrl+v
wait_until pasting || fail "Ctrl+V started no paste"
press ctrl+c
copied_note=$(printf 'copy\nfile://%s' "$m/Ziel/Notiz.txt")
wait_until offers "$copied_note" || fail "Ctrl+C during the paste offers: $(offered)"

rm -f "$dead"
wait_until test -L "$m/Ziel/Verweis" || fail "the cut link did not move: $(ls -A "$m" "$m/Ziel" | tr '\n' ' ')"
wait_until sh -c "! grep -qx paste /proc/$pid/task/*/comm 2>/dev/null" || fail "the paste did not end"
offers "$copied_note" || fail "the copy made during the paste is gone from the clipboard: '$(offered)'"

kill -TERM "$pid"
wait_for_end
report
