#!/usr/bin/env bash
# A folder whose name holds a set variable ("Kasse $USER") chosen on the Folders page as an
# additional folder and as the menu folder: config.toml would give it back as another folder
# ("Kasse anna"), so the menu would show that one or none, while the page names the chosen one.
# Each choice is refused and logged, and config.toml keeps its folders; a folder of a plain
# name chosen next is taken.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display folder-choice-variable
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
zenity_stand_in

export USER=anna
odd="$HOME/Kasse \$USER"
mkdir -p "$HOME/Menü" "$HOME/Kasse anna" "$odd" "$HOME/Neu"
: >"$odd/Beleg.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
start_settings_window
focus_settings

# Chooses the folder $2 through the button $1; the dialog's end waited for.
choose() {
  local before
  before=$(dialogs_opened)
  printf '%s\n' "$2" >"$work/zenity.answer"
  click_on "push button" "$1"
  wait_until dialogs_are $((before + 1)) || fail "\"$1\" opened no dialog"
}
refused() { wait_for_log "^Pfad nicht übernommen, sein Name würde als Variable gelesen: .*/Kasse \\\$USER\$"; }

click_on "page tab" "Ordner"
choose "Hinzufügen …" "$odd"
refused || fail "the additional folder's refusal was not logged"
config_value_is extra_paths None || fail "config.toml names an additional folder it reads as another: $(config_value extra_paths)"
read_out_has "label	Keine zusätzlichen Ordner	" || fail "the page lists a folder: $(read_out | grep -a Kasse)"

choose "Ändern …" "$odd"
wait_until [ "$(log_count 'sein Name würde als Variable gelesen')" -ge 2 ] || fail "the menu folder's refusal was not logged"
config_setting_is root "$HOME/Menü" || fail "config.toml names another menu folder: $(config_setting root)"

choose "Hinzufügen …" "$HOME/Neu"
wait_until config_value_is extra_paths "['$HOME/Neu']" || fail "the plain folder was not taken: $(config_value extra_paths)"

kill -TERM "$pid"
wait_for_end
report
