#!/usr/bin/env bash
# A new version that an update installed and that dies of a crash signal soon after its
# restart is reported once: the previous version, put back by the update watcher, stores the
# update's crash report and not a second report of the same signal left in the running marker.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
own_display update-crash-reported-once
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

# The new version's run writes a running marker and arms the crash capture.
release_this_program 3.3.1
publish "$(line "$digest" 3.3.1)"

install_program
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\nsend_error_reports = true\n' "$HOME/Menü" >"$config"
reports="$XDG_CONFIG_HOME/korvelin/Fehlerberichte"
stored() { find "$reports" -name '*.envelope' | wc -l; }
marked() { grep -qx "signal=$1" "$marker"; }
sending_done() { ! thread_runs "$pid" reports; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
first=$pid
wait_for_log "$all_stages"
wait_until sending_done || fail "the first start's reports are still being sent"
second_start --task feedback
wait_settings_window "Feedback senden"
wait_until reads label "Du hast Version 3.2.8, aktuell ist 3.3.1. Bitte prüfe zuerst, ob es damit noch auftritt." "" ||
  fail "the feedback window does not offer 3.3.1"
press_control "push button" "Aktualisieren"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' || report
press_control "push button" "Neu starten"
pid=$first
wait_for_end
wait_for_restarted "$first"
[ -n "$restarted" ] || { fail "the new version does not run"; report; }
pid=$restarted
wait_for_count "$all_stages" 2 || report
wait_until sending_done || fail "the new version's reports are still being sent"

# Its crash: the first SIGSEGV is captured in the marker, the second ends it.
kill -SEGV "$pid"
wait_until marked 11 || fail "the SIGSEGV left no line in the running marker"
kill -SEGV "$pid"
wait_for_log '^Update 3\.3\.1 gleich nach dem Neustart abgestürzt \(Signal 11\), vorige Version läuft wieder$' || report
wait_for_count "$all_stages" 3 || report
wait_for_restarted "$restarted"
pid=$restarted
wait_until sending_done || fail "the restored version's reports are still being sent"
[ "$(stored)" -eq 1 ] || fail "$(stored) reports stored for one crash: $(cat "$reports"/*.envelope | grep -o '"type":"[A-Za-z]*","value":"[^"]*"' | tr '\n' '|')"
grep -q '"mechanism":{"type":"watchdog"' "$reports"/*.envelope 2>/dev/null || fail "the stored report is not the update's"
kill -TERM "$pid"
wait_for_end
report
