#!/usr/bin/env bash
# The sidebar's note that no file chooser is found follows a language chosen while it shows, as
# the rest of the window does, and back again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display chooser-notice-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

printf 'language = "de"\n' >"$config"
mkdir -p "$work/no-programs"
# A path on which no file-dialog program is found, and no portal on the test's bus.
PATH="$work/no-programs" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
wait_settings_window
focus_settings

labels() { read_out | awk -F'\t' '$1 == "label" {print $2}' | tr '\n' '|'; }

click_on "page tab" "Erweitert"
click_on "push button" "Exportieren …"
wait_until read_out_has "label	Dateiauswahl fehlt: bitte das Paket „zenity“ installieren.	" || fail "no note of the missing file chooser: $(labels)"
click_on "page tab" "Allgemein"
while IFS=';' read -r combo language general note; do
  choose_language "$combo" "$language" "$general"
  wait_until read_out_has "label	$note	" || fail "the chooser's note in $language is not \"$note\": $(labels)"
done <<'LANGUAGES'
Sprache;English;General;No file chooser: please install the “zenity” package.
Language;Deutsch;Allgemein;Dateiauswahl fehlt: bitte das Paket „zenity“ installieren.
LANGUAGES

kill -TERM "$pid"
wait_for_end
report
