#!/usr/bin/env bash
# The preview of a launcher, with the real program, on a desktop whose lists give launcher
# files to a editor: its open button does not name that editor, since the launcher starts
# its own program; pressed, it starts that program and no editor. Coming from a text file's
# preview, whose button names the editor, the launcher's button does not keep that name; and
# back on the text file it names the editor again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-launcher-open
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m" "$work/bin"
printf 'Inhalt\n' >"$m/Notiz.txt"
printf '#!/bin/sh\n: >"%s/$1"\n' "$work" >"$work/bin/mark"
chmod +x "$work/bin/mark"
default_opener text/plain "$work/bin/mark" editor
default_opener application/x-desktop "$work/bin/mark" editor
printf '[Desktop Entry]\nType=Application\nName=Rechner\nExec=%s rechner\n' "$work/bin/mark" >"$m/rechner.desktop"
chmod +x "$m/rechner.desktop"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
previewing() { [ -n "$(xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null)" ]; }
buttons() { read_out | awk -F'\t' '$1 == "push button" {print $2}' | paste -sd'|'; }
offers() { read_out_has "$(printf 'push button\t%s\t' "$1")"; }

# Folders, then Notiz.txt and Rechner by name.
press Home
wait_until row_selected Notiz.txt || fail "Home did not select Notiz.txt"
press space
wait_until previewing Notiz.txt || { fail "Space showed no preview of Notiz.txt"; report; }
wait_until offers "Öffnen mit Recorder" || fail "the text file's open button does not name its editor: $(buttons)"

press Down
wait_until previewing Rechner || { fail "the preview did not follow to Rechner"; report; }
wait_until offers "Öffnen" || fail "the launcher's open button reads: $(buttons)"
# The editor's name would come late, from its look-up.
not_named() { ! offers "Öffnen mit Recorder"; }
holds_for 3 not_named || fail "the preview of the launcher Rechner offers to open it with the editor: $(buttons)"
[ "$failures" -eq 0 ] || report

press Up
wait_until previewing Notiz.txt || fail "the preview did not follow back to Notiz.txt"
wait_until offers "Öffnen mit Recorder" || fail "back on the text file, its open button reads: $(buttons)"
press Down
wait_until previewing Rechner || fail "the preview did not follow to Rechner again"
wait_until offers "Öffnen" || fail "the launcher's open button reads, the second time: $(buttons)"

click_on "push button" "Öffnen"
wait_until test -e "$work/rechner" || fail "the preview's open button did not start the launcher's program"
[ ! -e "$work/editor" ] || fail "the preview's open button started the editor"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
