#!/usr/bin/env bash
# The file actions of a level whose folder is named like an archive ("Fotos.zip/"), and of a
# level inside a real archive, on a drive that stopped answering, with the real program: Delete,
# Ctrl+V with files or an address, the background menu's "Neuer Ordner", the search button's
# menu and a drop from another program each leave the menu answering while the drive is silent. Whether a
# level lies in an archive is its listing's to say, not a look at the drive.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/link_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_fuse
need_python_xlib
own_display archive-level-actions-dead-drive
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

/usr/bin/python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("innen.txt", "x\n")
    z.writestr("zweit.txt", "y\n")' "$work/archiv.zip"
printf 'f\n' >"$work/Fremd.txt"
# The menu folder is the drive, a folder named like an archive; every call to it blocks while
# the file "dead" exists.
drive="$work/Fotos.zip"
dead="$work/dead"
mkdir -p "$drive"
end_drive() { rm -f "$dead"; fusermount3 -u -z "$drive" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
start_blocking_drive "$drive" "$dead" all "archiv.zip=$work/archiv.zip" a.txt b.txt
cat >"$config" <<TOML
root = "$drive"
language = "de"
hide_file_extensions = false
ask_on_file_drop = false
close_delay_ms = 600000
close_on_focus_lost = false
TOML

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
# The menu answers End on the level while the drive is silent; then the drive answers again.
answers_while_silent() {  # what, the level's last row
  press End
  wait_seconds=3 wait_until row_selected "$2" || fail "$1: the menu did not answer End while the drive was silent"
  rm -f "$dead"
  wait_until row_selected "$2" >/dev/null
}
wait_until box 'list item' b.txt >/dev/null || fail "the menu does not list the drive: $(rows)"
printf 'file://%s\r\n' "$work/Fremd.txt" | xclip -selection clipboard -t text/uri-list -i

# A level inside the archive on the drive: its listing says so, the drive is not asked.
select_row archiv.zip
press Right
wait_until row_selected innen.txt || { fail "Right did not open the archive: $(rows)"; report; }
touch "$dead"
press Delete
answers_while_silent "Delete in the archive" zweit.txt
press Home
touch "$dead"
press ctrl+v
answers_while_silent "Ctrl+V in the archive" zweit.txt
press Left
wait_until row_selected archiv.zip || fail "Left did not go back to the menu's folder"

select_row a.txt
touch "$dead"
press Delete
answers_while_silent "Delete" b.txt

select_row a.txt
touch "$dead"
press ctrl+v
# The clipboard answers on its own thread; then the copy waits on the drive on its worker.
wait_seconds=3 wait_until thread_runs "$pid" paste || fail "Ctrl+V with a file started no copy while the drive was silent"
answers_while_silent "Ctrl+V with a file" b.txt

read -r bx by bw bh <<<"$(wait_until box 'list item' b.txt)"
touch "$dead"
xdotool mousemove $((bx + bw / 2)) $((by + bh + 2)) click 3
wait_seconds=3 wait_until one_popup || fail "the background menu did not open while the drive was silent"
wait_seconds=3 click_on "menu item" "Neuer Ordner"
wait_seconds=3 wait_until no_popup || fail "the background menu stayed open while the drive was silent"
answers_while_silent "Neuer Ordner" b.txt

search=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" Suche) || fail "no search button"
touch "$dead"
# shellcheck disable=SC2086
xdotool mousemove $search click 3
wait_seconds=3 wait_until one_popup || fail "the search button's menu did not open while the drive was silent"
xdotool key Escape
wait_seconds=3 wait_until no_popup || fail "the search button's menu did not close while the drive was silent"
focus_menu
answers_while_silent "the search button's menu" b.txt

offer_text "http://127.0.0.1:9/seite"
touch "$dead"
press ctrl+v
wait_seconds=3 wait_until dialog_shown || fail "Ctrl+V of an address opened no link dialog while the drive was silent"
rm -f "$dead"
xdotool key --window "$(dialog_window)" Escape
wait_until dialog_hidden || fail "Escape did not close the link dialog"
focus_menu

touch "$dead"
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $(row_point a.txt) "$work/Fremd.txt" >"$work/xdnd.out" 2>&1 &
dragger=$!
started_pids+=("$dragger")
# The drop is finished once the menu has taken it: the copy waits on its worker.
wait_seconds=3 wait_until grep -qx finished "$work/xdnd.out" || fail "the drop was not finished while the drive was silent"
focus_menu
answers_while_silent "a drop" b.txt
wait "$dragger"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
