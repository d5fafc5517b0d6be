#!/usr/bin/env bash
# A portable installation (config.toml beside the program) takes over the version-1 settings
# that lay beside the old program with the Advanced page's Import …: the menu folder below the
# program's folder is stored relative to it, as the version-1 import window stores it, so that
# the menu goes with the program when its drive is mounted elsewhere.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/v1_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display import-v1-portable
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

program="$work/Stick/Korvelin"
mkdir -p "$program/Menü" "$HOME/Menü"
ln "$exe" "$program/korvelin" 2>/dev/null || cp "$exe" "$program/korvelin"
exe="$program/korvelin"
config="$program/config.toml"
log="$program/Korvelin_$(hostname | tr '<>:"/\\|?*.' '_').log"
printf 'language = "de"\nroot = "%s"\n' "$HOME/Menü" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$program/position.toml"
v1_settings_file "$program/user.config" 'PathDirectory=Menü' 'SizeInPercent=140'
zenity_stand_in
printf '%s\n' "$program/user.config" >"$work/zenity.answer"

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }

start_settings_window
press "page tab" "Erweitert"
press "push button" "Importieren …"
press "push button" "Übernehmen"
wait_until config_setting_is size_percent 140 || { fail "the version-1 file was not taken: $(cat "$config")"; report; }
config_setting_is menu_style classic || fail "the version-1 look is not set: $(config_setting menu_style)"
config_setting_is root "Menü" ||
  fail "the menu folder beside the program is stored as $(config_setting root), not relative to the program's folder"

# The import takes effect with the restart after the window closes: the menu shows the folder
# beside the program.
close_settings
wait_for_restarted "$pid"
wait_for_count "^Menüordner: +$program/Menü\$" 1
report
