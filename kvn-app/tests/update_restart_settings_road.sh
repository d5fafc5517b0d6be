#!/usr/bin/env bash
# An update installed from the feedback window and "Neu starten" pressed: the previous version,
# as the update watcher, starts the new one, and while that one comes up a start asks for the
# settings window. Then the new version crashes, the watcher brings the previous one back, and
# a start asks for the settings window while that one comes up. Each time the asking start
# hands its request to the program coming up and ends. The asking start took the instance in
# the gap and ran on as the program beside the new version.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy dbus-daemon
need_pyatspi
own_display update-restart-settings
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

release_this_program 3.3.1
publish "$(line "$digest" 3.3.1)"

install_program
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menü" >"$config"

# A start asking for the settings window while the process held by hold_restarted comes up
# ($1 names the moment), once the program $2 before it has gone: it must not take the
# instance, and once the held one goes on, it hands its request over and ends, and the held
# one shows the window. The held one is $pid afterwards.
ask_while_held() {
  local moment="$1" before="$2" held
  wait_until test -s "$work/held" || { fail "$moment: the program coming up was not held"; report; }
  held=$(cat "$work/held")
  started_pids+=("$held")
  wait_until processes_gone "$before" || fail "$moment: the program before it did not end"
  ask_settings_over_held "$moment" "$held" "the program"
  shown_by_held() {
    sw=$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null | head -n1)
    [ -n "$sw" ] && [ "$(xdotool getwindowpid "$sw" 2>/dev/null)" = "$held" ]
  }
  wait_until shown_by_held || fail "$moment: the program $held shows no settings window (window ${sw:-none})"
  [ "$(instance_pid)" = "$held" ] || fail "$moment: the instance is $(instance_pid), not the program $held"
  pid=$held
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
first=$pid
wait_for_log "$all_stages"
second_start --task feedback
wait_settings_window "Feedback senden"
wait_until reads label "Du hast Version 3.2.8, aktuell ist 3.3.1. Bitte prüfe zuerst, ob es damit noch auftritt." "" ||
  fail "the feedback window does not offer 3.3.1"
press_control "push button" "Aktualisieren"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' || report
hold_restarted
press_control "push button" "Neu starten"
ask_while_held "the new version coming up after the restart" "$first"
new=$pid
for watcher in $(pgrep -f -- "^$work/bin/korvelin.old --update-watch="); do started_pids+=("$watcher"); done
tr '\0' ' ' <"/proc/$new/cmdline" | grep -q -- '--update-watched --update-version=3.3.1' ||
  fail "the program coming up is not the watched new version: $(tr '\0' ' ' <"/proc/$new/cmdline")"

# Its crash within the watch: the previous version comes back through the watcher.
hold_restarted
crashed() { kill -SEGV "$new" 2>/dev/null; processes_gone "$new"; }
wait_until crashed || fail "the new version did not end on SIGSEGV"
ask_while_held "the previous version coming back after the new one crashed" "$new"
wait_for_log '^Update 3\.3\.1 gleich nach dem Neustart abgestürzt \(Signal 11\), vorige Version läuft wieder$'
tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- '--update-blocked=3.3.1' ||
  fail "the previous version runs without the update blocked: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
kill -TERM "$pid"
wait_until processes_gone "$pid" || fail "the program did not end"
report
