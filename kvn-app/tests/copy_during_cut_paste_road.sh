#!/usr/bin/env bash
# An entry cut in the menu and pasted into another folder gives the clipboard up once it has
# moved, so that it is not moved twice; an entry copied while that paste still runs is the
# user's newer content and stays on the clipboard. So does a file manager's next copy, made
# from the window that offered the cut, while its cut is being pasted. The cut entries are
# links to a drive that holds the paste up while it stops answering.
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
start_blocking_drive "$drive" "$dead" below Fern.txt Fern2.txt
ln -s "$drive/Fern.txt" "$m/Verweis"
mkdir -p "$work/quelle"
ln -s "$drive/Fern2.txt" "$work/quelle/Verweis2"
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

# A file manager's cut, and its next copy while the paste waits.
listed="$work/listed"
printf 'cut\nfile://%s' "$work/quelle/Verweis2" >"$listed"
/usr/bin/python3 "$tests/file_manager_clipboard.py" "$listed" >"$work/fm.out" 2>&1 &
started_pids+=("$!")
wait_until grep -qx ready "$work/fm.out" || { fail "the file manager did not take the clipboard: $(cat "$work/fm.out")"; report; }
touch "$dead"
press ctrl+v
wait_until pasting || fail "Ctrl+V of the file manager's cut started no paste"
next_copy=$(printf 'copy\nfile://%s' "$work/quelle/Neu.txt")
printf '%s' "$next_copy" >"$listed"
rm -f "$dead"
wait_until test -L "$m/Ziel/Verweis2" || fail "the file manager's cut did not move: $(ls -A "$m/Ziel" | tr '\n' ' ')"
wait_until sh -c "! grep -qx paste /proc/$pid/task/*/comm 2>/dev/null" || fail "the second paste did not end"
offers "$next_copy" || fail "the file manager's copy made during the paste is gone from the clipboard: '$(offered)'"

kill -TERM "$pid"
wait_for_end
report
