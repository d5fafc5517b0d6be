#!/usr/bin/env bash
# Import … of one backup shows what it would change and waits for "Übernehmen"; a damaged file
# chosen next is refused, and the first file's offer goes with it: the window no longer offers
# to take over settings of a file the user moved away from. Chosen again, that file is taken.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display import-refused-offer
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
zenity_stand_in
printf 'language = "de"\nroot = "%s"\nsize_percent = 130\n' "$HOME/Menü" >"$config"
printf 'language = "de"\nroot = "%s"\nsize_percent = 180\n' "$HOME/Menü" >"$work/Sicherung.toml"
printf 'size_percent = [\n' >"$work/Kaputt.toml"

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
import_file() {
  printf '%s\n' "$work/$1" >"$work/zenity.answer"
  press "push button" "Importieren …"
}
offered() { read_out_has "push button	Übernehmen	"; }
not_offered() { ! offered && ! read_out_has "label	size_percent = 180	"; }
refused() { read_out | grep -q "^label	Keine gültige Einstellungsdatei: "; }

start_settings_window
press "page tab" "Erweitert"
import_file Sicherung.toml
wait_until offered || { fail "the backup's changes are not offered"; report; }
import_file Kaputt.toml
wait_until refused || fail "the damaged file is not refused"
wait_until not_offered || fail "after the damaged file the window still offers the first file's settings"
config_setting_is size_percent 130 || fail "config.toml changed: $(cat "$config")"

import_file Sicherung.toml
wait_until offered || fail "the backup chosen again is not offered"
press "push button" "Übernehmen"
wait_until config_setting_is size_percent 180 || fail "the backup chosen again was not taken: $(cat "$config")"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
