#!/usr/bin/env bash
# The preview of symbolic links with the real program: a link to a folder counts what its
# target holds and says where it points; a link into a drive that stopped answering (a FUSE
# file system whose look-ups block) says that the target does not respond, at once when asked
# again, instead of loading for ever. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display preview-links
window_manager --config-file /dev/null
own_session_bus
listen_to_announcements

# A drive whose every look-up below its top blocks while the file "dead" exists (two minutes
# at most): it answers while the menu lists the link, and stops before the preview. It ends
# with this test.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" below a.txt

target="$work/ziel"
mkdir -p "$target"
for i in 1 2 3 4 5; do mkdir "$target/ordner$i"; done
for i in $(seq 1 27); do printf 'x\n' >"$target/datei$i.txt"; done
menu_folder="$work/menu"
mkdir -p "$menu_folder"
printf 'eins\n' >"$menu_folder/a-text.txt"
ln -s "$target" "$menu_folder/b-verweis"
ln -s "$drive/a.txt" "$menu_folder/c-tot.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$menu_folder" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
reads() { read_out | grep -qF -- "$1"; }
press() { xdotool key --window "$win" --delay 80 "$@"; }

wait_until reads c-tot.txt || fail "the menu does not list the link into the drive: $(read_out)"
touch "$dead"

# The link to a folder comes first, among the folders: what its target holds, and where it
# points.
press Down space
wait_until previewing b-verweis || fail "no preview of the folder link"
wait_until reads '27 Dateien, 5 Ordner' || fail "the link's content was not counted: $(read_out | grep -A1 Inhalt)"
reads "$target" || fail "the link's target is not shown: $(read_out | grep -A1 Ziel)"

# The link into the silent drive: not responding, not loading.
silent='Ziel antwortet nicht – Netzlaufwerk nicht erreichbar?'
press Down Down
wait_until previewing c-tot.txt || fail "the preview did not follow to the dead link"
wait_until reads "$silent" || fail "the dead link's preview says: $(read_out | grep -e 'geladen' -e 'Zugriff' -e 'antwortet')"
reads 'Wird geladen' && fail "the dead link's preview is still loading"
# Asked again while the drive is silent: the same at once.
press Up
wait_until previewing a-text.txt || fail "a file beside the dead link is not previewed"
press Down
wait_until previewing c-tot.txt || fail "the preview did not follow to the dead link again"
wait_until reads "$silent" || fail "asked again, the dead link's preview says: $(read_out | grep -e 'geladen' -e 'Zugriff' -e 'antwortet')"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
