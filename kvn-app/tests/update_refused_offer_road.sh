#!/usr/bin/env bash
# A release whose file does not match its signed digest is refused and not tried again before a
# restart; the settings window opened again afterwards offers no "Jetzt installieren" for it,
# a button that could only fail, and its check says why the version is not installed; the
# feedback window opened then does not offer it either.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
own_display update-refused-offer
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

release 3.3.1 "$program_stand_in"
publish "$(line "$(printf '%064d' 0)" 3.3.1)"

install_program
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menü" >"$config"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
failed_with() { reads label "Update-Suche fehlgeschlagen: $1 – später erneut versuchen"; }

start_settings_window
press_control "page tab" "Erweitert"
press_control "push button" "Nach Updates suchen"
wait_until failed_with "Prüfsumme von Korvelin-3.3.1-linux-x64.tar.gz stimmt nicht" ||
  fail "the tampered file was not refused: $(read_out | cut -f2 | grep -F Update)"
close_settings

second_start --settings
wait_settings_window
press_control "page tab" "Erweitert"
wait_until reads "push button" "Nach Updates suchen" ||
  fail "the page offers the refused version again: $(read_out | cut -f2 | grep -E 'verfügbar|installieren')"
reads label "Version 3.3.1 verfügbar" && fail "the page tells of the refused version as available"
press_control "push button" "Nach Updates suchen"
wait_until failed_with "3.3.1 ließ sich nicht einspielen, nächster Versuch nach einem Neustart" ||
  fail "the check does not say why 3.3.1 is not installed: $(read_out | cut -f2 | grep -F Update)"
[ -e "$work/bin/korvelin.old" ] && fail "the refused version was installed"
close_settings

# Nor does the feedback window ask to try the refused version first, with a button that fails.
second_start --task feedback
wait_settings_window "Feedback senden"
looked_up() { ! thread_runs "$pid" update-lookup; }
wait_until looked_up || fail "the feedback window's look-up does not end"
offers_refused() { read_out | cut -f2 | grep -E "aktuell ist 3\.3\.[12]"; }
holds_for 4 prints_nothing offers_refused || fail "the feedback window offers the refused version: $(offers_refused)"

# A release refused through the feedback window's own button is not offered again when it opens
# the next time.
release 3.3.2 "$program_stand_in"
publish "$(line "$(printf '%064d' 0)" 3.3.2)"
close_feedback() {
  /usr/bin/python3 "$tests/x11_close.py" "$sw"
  wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Feedback senden\$" 2>/dev/null)" ]' ||
    fail "the feedback window did not close"
}
close_feedback
second_start --task feedback
wait_settings_window "Feedback senden"
wait_until reads label "Du hast Version 3.2.8, aktuell ist 3.3.2. Bitte prüfe zuerst, ob es damit noch auftritt." ||
  fail "the feedback window does not offer 3.3.2"
press_control "push button" "Aktualisieren"
wait_until failed_with "Prüfsumme von Korvelin-3.3.2-linux-x64.tar.gz stimmt nicht" || fail "3.3.2 was not refused"
close_feedback
second_start --task feedback
wait_settings_window "Feedback senden"
wait_until looked_up || fail "the feedback window's look-up does not end"
holds_for 4 prints_nothing offers_refused ||
  fail "the feedback window offers the version its button refused: $(offers_refused)"

kill -TERM "$pid"
wait_for_end
report
