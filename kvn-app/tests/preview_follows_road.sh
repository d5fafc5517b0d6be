#!/usr/bin/env bash
# The menu's selection and the preview beside it while things change under them, with the real
# program: a file written while its row is row_selected keeps the row selected, and Down goes on
# from it; typing while the preview is open takes the preview to the hit the search selected;
# the previewed file deleted, the preview tells it is gone and offers no opening, and back
# (by an undo or as a new file) it shows it again; rewritten, it shows the new lines where
# the user was;
# the preview closed by the window system (its frame's close button) is closed for the menu
# too, so the next Space shows it again and, closed that way again, Escape closes the menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display preview-follows
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in Anton Berta Dora; do printf 'Inhalt von %s\n' "$name" >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
preview_window() { xdotool search --onlyvisible --name '^Vorschau: ' 2>/dev/null | head -n1; }
previewing() { [ "$(xdotool getwindowname "$(preview_window)" 2>/dev/null)" = "Vorschau: $1" ]; }
no_preview() { [ -z "$(preview_window)" ]; }

# The row_selected row's file written: once the menu took the change (a file made after it shows),
# the row is still selected.
press Down Down
wait_until row_selected Berta.txt || fail "Down Down did not select Berta.txt: $(row_states Berta.txt)"
printf 'neu\n' >"$m/Berta.txt"
printf 'x\n' >"$m/Cäsar.txt"
wait_until listed Cäsar.txt || fail "the file made after the write did not show"
row_selected Berta.txt || fail "writing the selected file dropped the selection: Berta.txt is $(row_states Berta.txt)"
press Down
wait_until row_selected Cäsar.txt || fail "Down after the write did not go on to Cäsar.txt (Anton: $(row_states Anton.txt))"

# Typing with the preview open: the hit the search selects is the one previewed.
press Home
wait_until row_selected Anton.txt || fail "Home did not select Anton.txt"
press space
wait_until previewing Anton.txt || { fail "Space on Anton.txt showed no preview of it"; report; }
xdotool type --window "$win" --delay 80 "dor"
wait_until row_selected Dora.txt || fail "typing did not select Dora.txt"
wait_until previewing Dora.txt \
  || fail "typing selected Dora.txt, but the preview shows '$(xdotool getwindowname "$(preview_window)" 2>/dev/null)'"
press Escape
wait_until no_preview || fail "Escape did not close the preview"
press Escape
wait_until listed Anton.txt || fail "the second Escape did not end the search"

# The previewed file deleted: the preview tells so, and offers no opening of it; back again
# (from the trash by Ctrl+Z, with its old time, or as a new file of that name), it shows
# what it holds.
press Down
wait_until row_selected Anton.txt || fail "Down did not select Anton.txt"
press space
wait_until previewing Anton.txt || fail "Space on Anton.txt showed no preview of it"
reads() { read_out | grep -qF -- "$1"; }
says_gone() { reads "Nicht mehr vorhanden – verschoben oder gelöscht?"; }
shows_line() { read_out | grep -qF -- "$(printf 'label\t%s\t' "$1")" && ! says_gone; }
press Delete Delete
wait_until test ! -e "$m/Anton.txt" || fail "Delete twice did not move Anton.txt to the trash"
wait_until says_gone || fail "the preview of the trashed file does not tell it is gone"
press ctrl+z
wait_until test -f "$m/Anton.txt" || fail "Ctrl+Z did not bring Anton.txt back"
wait_until shows_line "Inhalt von Anton" || fail "the file back from the trash is still shown as gone"
rm "$m/Anton.txt"
wait_until says_gone || fail "the preview of the deleted file does not tell it is gone"
open_enabled() {
  local shown
  shown=$(/usr/bin/python3 "$tests/atspi_states.py" Korvelin "push button" "Öffnen" 2>/dev/null) && grep -qw enabled <<<"$shown"
}
open_off() { ! open_enabled; }
wait_until open_off || fail "the preview of the deleted file still offers to open it"
printf 'Wieder da\n' >"$m/Anton.txt"
wait_until shows_line "Wieder da" || fail "a new file of the deleted one's name is still shown as gone"
wait_until open_enabled || fail "the preview of the new file offers no opening of it"
press Escape
wait_until no_preview || fail "Escape did not close the preview"

# The previewed file rewritten from outside, in place and as editors do (a new file renamed
# over it): the preview shows what it holds now, at the line the user scrolled to.
seq -f 'Zeile %g' 1 400 >"$m/Emil.txt"
wait_until listed Emil.txt || fail "Emil.txt did not show"
press End
wait_until row_selected Emil.txt || fail "End did not select Emil.txt"
press space
wait_until shows_from Zeile 1 || fail "Space on Emil.txt did not show its lines from the first"
press Next Next
scrolled_to() { local top; top=$(first_shown Zeile) && [ "$top" -gt 1 ]; }
wait_until scrolled_to || fail "two pages down did not scroll the preview"
top=$(first_shown Zeile)
sed -i 's/^Zeile/Neu/' "$m/Emil.txt"
wait_until prints first_shown Neu || fail "the file written in place still shows its old lines in the preview"
shows_from Neu "$top" || fail "the file written in place was shown from line $(first_shown Neu), not from line $top where the user was"
sed 's/^Neu/Anders/' "$m/Emil.txt" >"$m/.Emil.txt.neu" && mv "$m/.Emil.txt.neu" "$m/Emil.txt"
wait_until prints first_shown Anders || fail "the file replaced by a rename still shows its old lines in the preview"
shows_from Anders "$top" || fail "the file replaced by a rename was shown from line $(first_shown Anders), not from line $top"
press Escape
wait_until no_preview || fail "Escape did not close the preview"

# Closed by the window system: one Space shows it again, and Escape after such a close
# closes the menu.
press Down space
wait_until prints preview_window || { fail "Space showed no preview"; report; }
/usr/bin/python3 "$tests/x11_close.py" "$(preview_window)"
wait_until no_preview || fail "the frame's close left the preview shown"
press space
wait_until prints preview_window || fail "after the frame's close, Space showed no preview"
/usr/bin/python3 "$tests/x11_close.py" "$(preview_window)"
wait_until no_preview || fail "the frame's close left the preview shown"
press Escape
wait_menu hidden "Escape after the preview's frame closed it" || true

kill -TERM "$pid"
wait_for_end
report
