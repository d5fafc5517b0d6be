#!/usr/bin/env bash
# Another program holds the menu's hot key, and another language is chosen in the settings
# window while a pinned menu tells it with a button: the notice follows the rest of the menu at
# once, in the new language with its key names, and back again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display waiting-notice-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$HOME/Haupt"
mkdir -p "$m/Ordner"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\npin_on_open = true\n' \
  "$m" >"$config"
another_program_holds_ctrl_win_m

start_settings_window
wait_for_log '^Hotkey control\+super\+KeyM nicht registriert: '
second_start
wait_menu shown || report
reads() { read_out | grep -qF -- "$1"; }
notices() { read_out | grep -F -e belegt -e taken -e zajęty | tr '\n' '|'; }
wait_until reads "Strg+Win+M ist belegt – anderes Kürzel wählen" || fail "no notice of the taken key: $(notices)"

focus_settings
# Each language: the drop-down, the name chosen, the General tab and the notice.
while IFS=';' read -r combo language general notice; do
  choose_language "$combo" "$language" "$general"
  wait_until reads "$notice" || fail "in $language the notice does not read \"$notice\": $(notices)"
  menu_shown || fail "the menu closed in $language"
done <<'LANGUAGES'
Sprache;Polski;Ogólne;Ctrl+Win+M jest zajęty – wybierz inny skrót
Język;English;General;Ctrl+Win+M is taken – choose another shortcut
Language;Deutsch;Allgemein;Strg+Win+M ist belegt – anderes Kürzel wählen
LANGUAGES

kill -TERM "$pid"
wait_for_end
report
