#!/usr/bin/env bash
# Another language chosen in the settings window while a pinned menu shows: the empty folder's
# "(leer)" follows at once, as the rest of the menu does, and the language chosen back brings it
# back. (The search hint passes within seconds, too soon for a loaded machine to read it.)
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display shown-menu-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\npin_on_open = true\n' \
  "$HOME/Haupt" >"$config"
start_settings_window
second_start
wait_menu shown || report
reads() { read_out | grep -qF -- "$1"; }
lines() { read_out | grep -e '(' | tr '\t\n' ' |'; }
wait_until reads "(leer)" || fail "the empty folder does not say it is empty: $(lines)"
focus_settings
# Each language: the drop-down, the name chosen, the General tab and the empty level's line.
while IFS=';' read -r combo language general empty; do
  choose_language "$combo" "$language" "$general"
  wait_until reads "$empty" || fail "in $language the empty level does not say \"$empty\": $(lines)"
  menu_shown || fail "the menu closed in $language"
done <<'LANGUAGES'
Sprache;English;General;(empty)
Language;Deutsch;Allgemein;(leer)
LANGUAGES

kill -TERM "$pid"
wait_for_end
report
