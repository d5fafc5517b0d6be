#!/usr/bin/env bash
# Without a language setting, on a desktop whose language the program's texts do not speak
# (Serbian in Latin letters, Catalan): the program speaks English, but a launcher in a menu
# folder and one in the programs menu show their names in the desktop's language, as every
# other program there does, not their English ones. In a language the texts speak (French)
# they keep showing in it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display desktop-names-own-language
own_session_bus
own_accessibility_bus
window_manager
unset LANGUAGE LC_ALL LC_MESSAGES

apps="$XDG_DATA_HOME/applications"
export XDG_DATA_DIRS="$work/system"
mkdir -p "$apps" "$work/system/applications" "$HOME/Haupt"
launcher() {
  printf '[Desktop Entry]\nType=Application\nName=%s\nName[sr@latin]=%s\nName[ca]=%s\nName[fr]=%s\nExec=/bin/true\n' \
    "$2" "$3" "$4" "$5" >"$1"
}
launcher "$HOME/Haupt/files.desktop" Files Datoteke Fitxers Fichiers
launcher "$apps/kvn-calc.desktop" Calculator Kalkulator Calculadora Calculatrice
programs_menu_config "$apps"
sed -i '/^language = /d' "$config"

rows() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | sort | paste -sd'|'; }
rows_are() { [ "$(rows)" = "$1" ]; }

cases=("sr_RS.UTF-8@latin Datoteke Kalkulator" "ca_ES.UTF-8 Fitxers Calculadora" "fr_FR.UTF-8 Fichiers Calculatrice")
for case in "${cases[@]}"; do
  read -r lang file program <<<"$case"
  LANG=$lang start_with_menu
  wait_until rows_are "$file" || fail "LANG=$lang: the menu folder lists: $(rows)"
  xdotool key Escape
  wait_menu hidden "LANG=$lang, after Escape"
  second_start --task menu:0
  wait_menu shown || report
  wait_until rows_are "$program" || fail "LANG=$lang: the programs menu lists: $(rows)"
  kill -TERM "$pid"
  wait_for_end
  rm -f "$log"
done
report
