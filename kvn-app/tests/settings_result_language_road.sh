#!/usr/bin/env bash
# The line under "Back up settings" after an export, in the open settings window whose language
# is then changed on the General page: the line follows the new language, as the rest of the
# window does, and back again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-result-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

printf 'language = "de"\n' >"$config"
portal_answers "$HOME/Sicherung"
start_portal_stand_in || report
start_settings_window
focus_settings

# The path stands isolated in its line; the marks are left out here.
plain() { read_out | sed 's/\xe2\x81\xa8//g; s/\xe2\x81\xa9//g'; }
shows() { plain | grep -qxF -- "$1"; }
labels() { plain | awk -F'\t' '$1 == "label" {print $2}' | tr '\n' '|'; }

click_on "page tab" "Erweitert"
click_on "push button" "Exportieren …"
wait_until test -s "$HOME/Sicherung.toml" || fail "nothing exported"
wait_until shows "label	Exportiert nach ~/Sicherung.toml	" || fail "no export line: $(labels)"
click_on "page tab" "Allgemein"
while IFS=';' read -r combo language general advanced line; do
  choose_language "$combo" "$language" "$general"
  click_on "page tab" "$advanced"
  wait_until shows "label	$line	" || fail "the export line in $language is not \"$line\": $(labels)"
  click_on "page tab" "$general"
done <<'LANGUAGES'
Sprache;English;General;Advanced;Exported to ~/Sicherung.toml
Language;Deutsch;Allgemein;Erweitert;Exportiert nach ~/Sicherung.toml
LANGUAGES

kill -TERM "$pid"
wait_for_end
report
