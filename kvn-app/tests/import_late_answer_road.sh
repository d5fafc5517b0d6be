#!/usr/bin/env bash
# Import … of a backup on a drive that has stopped answering, then of another backup: the
# window offers the second file's settings, and when the silent drive answers at last, the
# first file's late reading does not take the place of that offer, also when the window was
# closed and opened again in between. Übernehmen takes the file chosen last.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display import-late-answer
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nsize_percent = 130\n' "$HOME/Menü" >"$config"
printf 'language = "de"\nroot = "%s"\nsize_percent = 110\n' "$HOME/Menü" >"$work/Alt.toml"
printf 'language = "de"\nroot = "%s"\nsize_percent = 150\n' "$HOME/Menü" >"$work/Neu.toml"
# Look-ups below the drive's top block while the file "dead" exists.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" below "Alt.toml=$work/Alt.toml"

zenity_stand_in

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
import_file() {
  printf '%s\n' "$1" >"$work/zenity.answer"
  press "push button" "Importieren …"
}
offers() { read_out_has "label	size_percent = $1	" && read_out_has "push button	Übernehmen	"; }
reading() { thread_runs "$pid" settings-import; }

start_settings_window
press "page tab" "Erweitert"
touch "$dead"
import_file "$drive/Alt.toml"
wait_until reading || fail "the silent drive's file is not being read"
import_file "$work/Neu.toml"
wait_until offers 150 || { rm -f "$dead"; fail "the second backup's changes are not offered"; report; }

rm -f "$dead"
wait_until sh -c "! grep -qx settings-import /proc/$pid/task/*/comm 2>/dev/null" || fail "the late reading did not end"
holds_for 2 offers 150 || fail "the late reading of the first backup took the place of the second's offer: $(read_out | grep -F 'size_percent')"

# The same with the window closed and opened again between the two choices.
printf 'language = "de"\nroot = "%s"\nsize_percent = 160\n' "$HOME/Menü" >"$work/Neu.toml"
touch "$dead"
import_file "$drive/Alt.toml"
wait_until reading || fail "the silent drive's file is not being read again"
reopen_settings_in_same_program
press "page tab" "Erweitert"
# The new window's third choice: the closed one's late reading was its third too.
for _ in 1 2; do
  import_file "$work/Neu.toml"
  wait_until offers 160 || { rm -f "$dead"; fail "the reopened window does not offer the second backup"; report; }
  press "push button" "Abbrechen"
  wait_until sh -c "! /usr/bin/python3 '$tests/atspi_texts.py' Korvelin 2>/dev/null | grep -q '^push button	Übernehmen'" ||
    fail "Abbrechen did not withdraw the offer"
done
import_file "$work/Neu.toml"
wait_until offers 160 || { rm -f "$dead"; fail "the reopened window does not offer the second backup"; report; }
rm -f "$dead"
wait_until sh -c "! grep -qx settings-import /proc/$pid/task/*/comm 2>/dev/null" || fail "the late reading did not end"
holds_for 2 offers 160 ||
  fail "the late reading from the closed window took the place of the reopened window's offer: $(read_out | grep -F 'size_percent')"
press "push button" "Übernehmen"
wait_until config_setting_is size_percent 160 || fail "Übernehmen did not take the file chosen last: $(config_setting size_percent)"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
