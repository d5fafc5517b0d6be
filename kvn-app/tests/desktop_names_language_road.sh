#!/usr/bin/env bash
# A launcher's translated name is read in the program's language (German here), not in the
# process's locale: with LANG=C and with LANG=fr_FR.UTF-8 alike, a launcher in a menu folder
# and one in the programs menu show their Name[de], never the plain English name nor Name[fr].
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display desktop-names-language
own_session_bus
own_accessibility_bus
window_manager
unset LANGUAGE LC_ALL LC_MESSAGES

apps="$XDG_DATA_HOME/applications"
export XDG_DATA_DIRS="$work/system"
mkdir -p "$apps" "$work/system/applications" "$HOME/Haupt"
launcher() {
  printf '[Desktop Entry]\nType=Application\nName=%s\nName[de]=%s\nName[fr]=%s\nExec=/bin/true\n' "$2" "$3" "$4" >"$1"
}
launcher "$HOME/Haupt/files.desktop" Files Dateien Fichiers
launcher "$apps/kvn-calc.desktop" Calculator Rechner Calculatrice
programs_menu_config "$apps"

rows() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | sort | paste -sd'|'; }
rows_are() { [ "$(rows)" = "$1" ]; }

for lang in C fr_FR.UTF-8; do
  LANG=$lang start_with_menu
  wait_until rows_are 'Dateien' || fail "LANG=$lang: the menu folder lists: $(rows)"
  xdotool key Escape
  wait_menu hidden "LANG=$lang, after Escape"
  second_start --task menu:0
  wait_menu shown || report
  wait_until rows_are 'Rechner' || fail "LANG=$lang: the programs menu lists: $(rows)"
  kill -TERM "$pid"
  wait_for_end
  rm -f "$log"
done
report
