#!/usr/bin/env bash
# Error reports switched off in the settings window while the feedback window is open: the
# feedback sent then goes to the website alone, as its popup of what is sent along now says,
# and no copy of it goes to the crash-report service.
set -u
exe="$1"
site="${2:-https://korvelin.example}"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool openssl curl
need_pyatspi
own_display feedback-reports-off
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site

mkdir -p "$HOME/Haupt"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\nsend_error_reports = true\n' "$HOME/Haupt" >"$config"
start_settings_window
second_start --task feedback
form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
wait_until prints form_window || { fail "no feedback window"; report; }
says() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }
reports_off() { [ "$(config_setting send_error_reports)" = false ]; }

focus_settings
click_on "page tab" "Erweitert"
click_on "check box" "Fehlerberichte senden"
wait_until reports_off || { fail "the switch did not turn error reports off"; report; }

fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
prompt="Was fällt dir auf, was wünschst du dir?"
click_on text "$prompt"
xdotool type --delay 20 "Die Suche ist langsam"
wait_until reads text "$prompt" "Die Suche ist langsam" || fail "the typed message is not in the field"
click_on "push button" "Was mitgesendet wird"
wait_until says "Geht an die Website von Korvelin." || fail "the details still name the crash-report service"
click_on "push button" "OK"
click_on "push button" "Senden"
wait_for_log '^Feedback gesendet$' || report
grep -q '^Feedback an Sentry' "$log" && fail "a copy went to the crash-report service: $(grep '^Feedback an Sentry' "$log")"

kill -TERM "$pid"
wait_for_end
report
