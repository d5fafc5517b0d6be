#!/usr/bin/env bash
# A release the feedback window offered and the site withdrew afterwards: once the settings
# page's check says the running version is up to date, neither the settings window opened again
# nor the feedback window offers the withdrawn version with a button that could only fail.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
own_display update-withdrawn-offer
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

release 3.3.1 "$program_stand_in"
publish "$(line "$digest" 3.3.1)"

install_program
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menü" >"$config"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
close_feedback() {
  /usr/bin/python3 "$tests/x11_close.py" "$sw"
  wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Feedback senden\$" 2>/dev/null)" ]' ||
    fail "the feedback window did not close"
}
offers_withdrawn() { read_out | cut -f2 | grep -E "aktuell ist 3\.3\.1|Version 3\.3\.1 verfügbar|Jetzt installieren"; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task feedback
wait_settings_window "Feedback senden"
wait_until reads label "Du hast Version 3.2.8, aktuell ist 3.3.1. Bitte prüfe zuerst, ob es damit noch auftritt." ||
  fail "the feedback window does not offer 3.3.1"
close_feedback

# The site takes the release back.
publish ""
second_start --settings
wait_settings_window
press_control "page tab" "Erweitert"
press_control "push button" "Jetzt installieren"
wait_until reads label "Version 3.2.8 ist aktuell" ||
  fail "the check does not say the running version is up to date: $(read_out | cut -f2 | grep -E 'Version|Update')"
reopen_settings_in_same_program
press_control "page tab" "Erweitert"
wait_until reads "push button" "Nach Updates suchen" ||
  fail "the settings window opened again offers the withdrawn version: $(offers_withdrawn)"
close_settings

second_start --task feedback
wait_settings_window "Feedback senden"
looked_up() { ! thread_runs "$pid" update-lookup; }
wait_until looked_up || fail "the feedback window's look-up does not end"
holds_for 4 prints_nothing offers_withdrawn ||
  fail "the feedback window offers the withdrawn version: $(offers_withdrawn)"

kill -TERM "$pid"
wait_for_end
report
