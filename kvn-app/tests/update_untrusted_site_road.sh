#!/usr/bin/env bash
# The update site behind a certificate no trusted authority signed: the feedback window's update
# button and the settings page's check each say so in one line, curl's own message, not in the
# paragraphs of advice curl adds; once the site is trusted again the same check installs.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
own_display update-untrusted-site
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
# curl trusting only an authority of its own instead of the site's, and back.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=Other CA" \
  -keyout "$work/other-ca.key" -out "$work/other-ca.pem" 2>/dev/null || fail "no other authority made"
mv "$work/site-tools/curl" "$work/site-tools/curl.trusting"
trust_site() { printf '#!/bin/sh\nexec "%s" "$@"\n' "$work/site-tools/curl.trusting" >"$work/site-tools/curl"; }
trust_other() {
  printf '#!/bin/sh\nfirst="$1"\nshift\nexec "%s" "$first" --cacert "%s" "$@"\n' "$work/site-tools/curl.trusting" \
    "$work/other-ca.pem" >"$work/site-tools/curl"
}
trust_site
chmod 755 "$work/site-tools/curl"
# The failure told, its line breaks as \x0a: one line from the start of curl's message to the end.
failure_told() {
  /usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped 2>/dev/null | cut -f2 |
    grep -F 'Update-Suche fehlgeschlagen: https://korvelin.example/korvelin/updates/SHA256SUMS.txt: curl: (60) '
}
one_line() {
  [ -n "$(failure_told)" ] &&
    failure_told | grep -qxE 'Update-Suche fehlgeschlagen: [^\]* – später erneut versuchen'
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task feedback
wait_settings_window "Feedback senden"
wait_until reads label "Du hast Version 3.2.8, aktuell ist 3.3.1. Bitte prüfe zuerst, ob es damit noch auftritt." ||
  fail "the feedback window does not offer 3.3.1"
trust_other
press_control "push button" "Aktualisieren"
wait_until prints failure_told || fail "the feedback window does not tell the untrusted site"
one_line || fail "the feedback window tells more than curl's message: $(failure_told)"
/usr/bin/python3 "$tests/x11_close.py" "$sw"

second_start --settings
wait_settings_window
press_control "page tab" "Erweitert"
press_control "push button" "Jetzt installieren"
wait_until prints failure_told || fail "the settings page does not tell the untrusted site"
one_line || fail "the settings page tells more than curl's message: $(failure_told)"

trust_site
press_control "push button" "Nach Updates suchen"
wait_until reads label "Version 3.3.1 ist geladen: Korvelin startet neu, sobald die Einstellungen geschlossen sind" ||
  fail "the check after the failure does not install: $(read_out | cut -f2 | grep -E 'Update|Version')"

kill -TERM "$pid"
wait_for_end
report
