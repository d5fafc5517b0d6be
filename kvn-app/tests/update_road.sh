#!/usr/bin/env bash
# The update road of the real program, end to end: feeds signed with the key this program
# trusts, on a local HTTPS site standing in for the maker's, reached through the feedback
# window's update button. A feed with a bad signature, a tampered file and a downgrade install
# nothing; a good one installs the new version, "Neu starten" starts it through the previous
# version as the watcher, and a second start finds it. A new version that dies at its start
# is rolled back: the previous version runs again with the update blocked.
set -u
variant="$1"
new_exe="$2"
key="$3"
site="${4:-https://korvelin.example}"
exe="$variant"
. "$(dirname "$0")/run_support.sh"
signed_marker="${5:-korvelin update list}"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
. "$tests/tray_support.sh"
. "$tests/link_support.sh"
window_manager
own_accessibility_bus

serve_build_site

. "$tests/update_feed.sh"

bin="$work/bin"
mkdir -p "$bin" "$HOME/Desktop"
program="$bin/korvelin"
# The previous version as installed, without its debug information (a smaller copy).
previous="$work/previous"
objcopy --strip-debug "$variant" "$previous" || { fail "the program was not copied"; report; }
# Every start runs the installed program file, the one an update replaces.
exe="$program"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Desktop" >"$config"
crashing="$work/crashing"
printf '#!/bin/sh\nkill -SEGV $$\n' >"$crashing"

form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
form_shown() { [ -n "$(form_window)" ]; }
form_hidden() { [ -z "$(form_window)" ]; }
click_on() {
  local point
  point=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "$1" "$2") || { fail "no $1 '$2'"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
}
reads_text() { read_out | cut -f2- | grep -qF -- "$1"; }
# The notice is there, hidden, also while no newer version is known: only its button shows it.
button_shown() { /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "$1" >/dev/null; }
outdated() { reads_text "Du hast Version 3.2.8, aktuell ist $1." && button_shown Aktualisieren; }
offers_nothing() { ! button_shown Aktualisieren; }
failed_with() { reads_text "Update-Suche fehlgeschlagen: $1 – später erneut versuchen"; }
untouched() {
  cmp -s "$previous" "$program" || fail "$1 changed the program file"
  [ -e "$bin/korvelin.new" ] || [ -e "$bin/korvelin.update" ] && fail "$1 left korvelin.new or korvelin.update"
  grep -q '^Update .* bereit' "$log" && fail "$1 installed an update"
}
# The previous version as the running program, its feedback window open on the newer version.
start_previous() {
  cp "$previous" "$program"
  rm -f "$bin/korvelin.old"
  start_watcher
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
  wait_for_log "$all_stages"
  wait_for_items 1
  open_form "$1"
}
open_form() {
  tray click "$(tray_item 1)" "Feedback senden …" || fail "the tray menu has no feedback entry"
  wait_until form_shown || { fail "the tray's entry opened no feedback window"; report; }
  wait_until outdated "$1" || fail "the window does not tell of version $1"
}
# Installs through the button, then restarts through it; the old process ends.
install_and_restart() {
  click_on "push button" "Aktualisieren"
  wait_for_log "^Update $1 bereit, Neustart sobald das Menü geschlossen ist\.$"
  click_on "push button" "Neu starten"
  wait_for_end
  [ "$status" -eq 0 ] || fail "the restarting program ended with $status"
  stop_watcher
}
end_watcher() {
  local watcher
  for watcher in $(pgrep -f -- "^$bin/korvelin.old --update-watch="); do kill -TERM "$watcher" 2>/dev/null; done
}
exe_of() { readlink "/proc/$1/exe"; }
# The last start found the running instance (its lines go to standard error before a log is set up).
handed_over() { grep -qx 'Korvelin läuft bereits – Anfrage weitergegeben.' "$work/stderr.run"; }
end_restarted() {
  kill -TERM "$restarted"
  pid=$restarted
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the restarted program did not end"
}

# Every feed below offers something the button could install; only the good one does.
release 3.3.1 "$new_exe"
good_digest=$digest
publish "$(line "$good_digest" 3.3.1)"
start_previous 3.3.1
first=$pid

# The list the window saw, now with the signature of another list.
cp "$feed/SHA256SUMS.update.sig" "$work/good.sig"
publish "$(line "$good_digest" 3.3.2)"
cp "$work/good.sig" "$feed/SHA256SUMS.update.sig"
click_on "push button" "Aktualisieren"
wait_until failed_with "Signatur der Prüfsummen ungültig" || fail "a bad signature was not refused"
untouched "a bad signature"

# A signed list whose file is not the one it names.
release 3.3.2 "$crashing"
publish "$(line "$good_digest" 3.3.2)"
click_on "push button" "Aktualisieren"
wait_until failed_with "Prüfsumme von Korvelin-3.3.2-linux-x64.tar.gz stimmt nicht" || fail "a tampered file was not refused"
untouched "a tampered file"

# A signed, whole, older version.
release 3.2.7 "$crashing"
publish "$(line "$digest" 3.2.7)"
click_on "push button" "Aktualisieren"
wait_until offers_nothing || fail "the notice still offers 3.3.1 after the feed went back to 3.2.7"
untouched "a downgrade"

# The good feed: installed, restarted through the watcher, the new version found by a second start.
publish "$(line "$good_digest" 3.3.1)"
fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
xdotool key Escape
wait_until form_hidden || fail "Escape left the window open"
open_form 3.3.1
install_and_restart 3.3.1
wait_for_restarted "$first"
[ -n "$restarted" ] || { fail "no new version runs after the restart"; report; }
cmp -s "$work/released-3.3.1" "$program" || fail "the program file is not the new version"
cmp -s "$previous" "$bin/korvelin.old" || fail "the previous version is not kept as korvelin.old during the watch"
[ "$(exe_of "$restarted")" = "$program" ] || fail "the restarted process runs $(exe_of "$restarted")"
tr '\0' ' ' <"/proc/$restarted/cmdline" | grep -q -- '--restarted --update-watched --update-version=3.3.1' ||
  fail "the new version got: $(tr '\0' ' ' <"/proc/$restarted/cmdline")"
grep -E 'Update-Wächter startet nicht|Neustart fehlgeschlagen|nicht zurückgelegt' "$log" && fail "the restart failed"
wait_for_count "$all_stages" 2
pid=$restarted
second_start
handed_over || fail "the second start did not find the new version: $(cat "$work/stderr.run")"
kill -0 "$restarted" 2>/dev/null || fail "the new version ended at the second start"
end_restarted
end_watcher

# A new version that dies of a crash signal at its start: the previous version is put back and
# runs with the update blocked, and a second start finds it.
release 3.3.1 "$crashing"
publish "$(line "$digest" 3.3.1)"
starts=$(grep -Ec "$all_stages" "$log")
start_previous 3.3.1
first=$pid
install_and_restart 3.3.1
wait_for_log '^Update 3\.3\.1 gleich nach dem Neustart abgestürzt \(Signal 11\), vorige Version läuft wieder$'
wait_for_count "$all_stages" $((starts + 2))
wait_for_restarted "$first"
[ -n "$restarted" ] || { fail "the previous version does not run again"; report; }
cmp -s "$previous" "$program" || fail "the previous version is not back in place"
[ -e "$bin/korvelin.old" ] && fail "korvelin.old is left beside the restored program"
tr '\0' ' ' <"/proc/$restarted/cmdline" | grep -q -- '--update-blocked=3.3.1' ||
  fail "the previous version runs without the update blocked: $(tr '\0' ' ' <"/proc/$restarted/cmdline")"
pid=$restarted
second_start
handed_over || fail "the second start did not find the restored version: $(cat "$work/stderr.run")"
end_restarted

report
