#!/usr/bin/env bash
# Exporting the settings under a name typed without an extension, "Sicherung", beside a file
# "Sicherung.toml" the user keeps: the desktop's save dialog confirmed only the name typed, so
# that other file stays as it was and the export goes to the name typed. Without such a file
# the export gets the extension, as before. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display export-name-taken
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

printf 'language = "de"\nauto_update = false\n' >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
kept='# meine Sicherung von Hand
language = "fr"
'
printf '%s' "$kept" >"$HOME/Sicherung.toml"
portal_answers "$HOME/Sicherung"
start_portal_stand_in || report
start_settings_window
focus_settings

plain() { read_out | sed 's/\xe2\x81\xa8//g; s/\xe2\x81\xa9//g'; }
shows() { plain | grep -qxF -- "$1"; }
labels() { plain | awk -F'\t' '$1 == "label" {print $2}' | tr '\n' '|'; }

click_on "page tab" "Erweitert"
click_on "push button" "Exportieren …"
wait_until test -s "$HOME/Sicherung" || fail "nothing exported under the name typed: $(ls "$HOME")"
wait_until shows "label	Exportiert nach ~/Sicherung	" || fail "no export line naming ~/Sicherung: $(labels)"
[ "$(cat "$HOME/Sicherung.toml")" = "$(printf '%s' "$kept")" ] \
  || fail "the file the dialog never confirmed was written: $(cat "$HOME/Sicherung.toml")"
grep -qx 'language = "de"' "$HOME/Sicherung" 2>/dev/null || fail "the export holds: $(cat "$HOME/Sicherung" 2>/dev/null)"

# A name free with the extension gets it.
portal_answers "$HOME/Neu"
click_on "push button" "Exportieren …"
wait_until test -s "$HOME/Neu.toml" || fail "the export to a free name did not get its extension: $(ls "$HOME")"
wait_until shows "label	Exportiert nach ~/Neu.toml	" || fail "no export line naming ~/Neu.toml: $(labels)"
[ -e "$HOME/Neu" ] && fail "the export to a free name went without its extension"

kill -TERM "$pid"
wait_for_end
report
