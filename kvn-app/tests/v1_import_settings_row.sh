#!/usr/bin/env bash
# The Advanced page's version-1 row with the real program: a version-1 settings file in the
# home's Dropbox folder, the start-up's questions answered before, so nothing is asked at the
# start. The settings window finds the file, its Advanced page shows the row, and the row's
# button opens the import window with the file listed, read from the window list and through
# AT-SPI (a bus of the test's own).
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/v1_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display v1-settings-row
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export COMPUTERNAME=BUERO
places="$XDG_CONFIG_HOME/korvelin/position.toml"

mkdir -p "$HOME/Dropbox/Menü" "$HOME/Dropbox/Apps/Korvelin" "$(dirname "$places")"
v1="$HOME/Dropbox/Apps/Korvelin/user-BUERO.config"
v1_settings_file "$v1" 'PathDirectory=D:\Dropbox\Menü' 'HotKey=Strg+Alt+K'
printf 'v1_offer = false\nv1_look_done = true\n' >"$places"
printf 'language = "de"\n' >"$config"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
press() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""
}
# The program's viewable windows titled Korvelin, as the window list has them (the menu's
# window is one of them once it has been shown).
korvelin_windows() {
  local id
  for id in $(xdotool search --name '^Korvelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done | sort
}
# A new window titled Korvelin, of the import window's size, listing the file.
import_window_shown() {
  local id
  for id in $(comm -13 <(echo "$before") <(korvelin_windows)); do
    xwininfo -id "$id" | grep -q 'Width: 560' || continue
    read_out | grep -q "^list item	.*, $v1	" && return 0
  done
  return 1
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
wait_until reads "page tab" "Erweitert" || { fail "the settings window is not read out"; report; }

press "page tab" "Erweitert"
wait_until reads "label" "Einstellungen von Version 1" || fail "the Advanced page shows no version-1 row: $(read_out)"
read_out | grep -q "^label	Einstellungen aus Korvelin v1 übernehmen?" && fail "the import window shows before the button"
before=$(korvelin_windows)
press "push button" "Übernehmen …"
wait_until import_window_shown || fail "the row's button opened no import window listing the file: $(read_out)"

report
