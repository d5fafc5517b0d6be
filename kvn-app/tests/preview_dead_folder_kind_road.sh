#!/usr/bin/env bash
# The preview of a folder on a drive that stopped answering, with the real program: it says
# there is no access and calls the entry a folder ("Ordner"), as its row in the menu does, not a
# file or, for a folder named like a song, an audio file with a player under it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display preview-dead-folder-kind
window_manager
own_session_bus
own_accessibility_bus

# Two folders that are drives: every call blocks while the file "dead" exists; they answer
# while the menu lists them and stop before the preview.
m="$work/menu"
dead="$work/dead"
mkdir -p "$m/Laufwerk" "$m/Musik.mp3"
start_blocking_drive "$m/Laufwerk" "$dead" all a.txt
start_blocking_drive "$m/Musik.mp3" "$dead" all b.txt
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
no_access='Kein Zugriff auf diesen Eintrag'
facts() {  # what the preview of $1 tells
  read_out | awk -F'\t' -v title="Vorschau: $1" '$1 == "frame" { inside = ($2 == title); next }
    inside && ($1 == "label" || $1 == "slider") && $2 != "" { print $2 }' | tr '\n' '|'
}
tells() { facts "$1" | grep -qF -- "|$2|"; }
wait_until test "$(rows)" = 'Laufwerk|Musik.mp3|' || fail "the menu lists $(rows)"
touch "$dead"

press Down space
for name in Laufwerk Musik.mp3; do
  wait_until previewing "$name" || { fail "no preview of $name"; report; }
  wait_until tells "$name" "$no_access" || fail "the silent folder's preview says: $(facts "$name")"
  tells "$name" 'Art|Ordner' || fail "the silent folder $name is not called a folder: $(facts "$name")"
  ! tells "$name" Zeitleiste || fail "the silent folder $name has a media player: $(facts "$name")"
  press Down
done
report
