#!/usr/bin/env bash
# The folder of the last settings backup lies on a drive that has stopped answering: the
# Advanced page's Export … and Import … still open their dialogs, in the home folder, and
# the export is written there; the silent drive is logged.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display backup-folder-dead-drive
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# Every call to the drive blocks while the file "dead" exists; it is the remembered folder.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" all Sicherung.toml
printf 'backup_folder = "%s"\n' "$drive" >"$XDG_CONFIG_HOME/korvelin/position.toml"

mkdir -p "$HOME/Menü"
zenity_stand_in
printf 'language = "de"\nroot = "%s"\n' "$HOME/Menü" >"$config"

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
dialogs() { cat "$work/zenity.calls" 2>/dev/null | grep -c -- '--file-selection'; }
dialog_opened() { [ "$(dialogs)" -ge "$1" ]; }

start_settings_window
press "page tab" "Erweitert"
touch "$dead"

printf '%s\n' "$HOME/Sicherung.toml" >"$work/zenity.answer"
press "push button" "Exportieren …"
wait_seconds=30 wait_until dialog_opened 1 ||
  { fail "the export dialog did not open while the remembered folder's drive is silent"; rm -f "$dead"; report; }
grep -qF -- "--filename=$HOME/Korvelin-Einstellungen.toml" "$work/zenity.calls" ||
  fail "the export dialog did not start in the home folder: $(cat "$work/zenity.calls")"
wait_until test -s "$HOME/Sicherung.toml" || fail "the settings were not exported"
wait_for_log '^Laufwerk antwortet nicht: '

# The export remembered the home folder; the drive is named again for the import.
places="$XDG_CONFIG_HOME/korvelin/position.toml"
wait_until grep -qF "backup_folder = \"$HOME\"" "$places" || fail "the export's folder is not remembered: $(cat "$places")"
printf 'backup_folder = "%s"\n' "$drive" >"$places"
printf '\n' >"$work/zenity.answer"
press "push button" "Importieren …"
wait_seconds=30 wait_until dialog_opened 2 ||
  fail "the import dialog did not open while the remembered folder's drive is silent"

rm -f "$dead"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
