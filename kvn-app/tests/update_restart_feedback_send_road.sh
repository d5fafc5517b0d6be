#!/usr/bin/env bash
# An installed update waits for a feedback still being sent from its closed window: the close of
# the menu, which lets a waiting update restart the program, no longer cuts the upload and loses
# the message; the restart comes once the site took it.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
own_display update-restart-feedback-send
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
stretch_curl_limits
. "$tests/update_feed.sh"

release 3.3.1 "$program_stand_in"
publish "$(line "$digest" 3.3.1)"

install_program
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menü" >"$config"

restarting() { grep -q '^Beendet: Neustart$' "$log"; }
uploading() { [ -n "$(pgrep -P "$pid" -x curl)" ]; }
waits_for_upload() { ! restarting && uploading; }
form_hidden() { [ -z "$(xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null)" ]; }
prompt="Was fällt dir auf, was wünschst du dir?"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task feedback
wait_settings_window "Feedback senden"
# The window's own button installs the update; the open window holds the restart back.
wait_until reads label "Du hast Version 3.2.8, aktuell ist 3.3.1. Bitte prüfe zuerst, ob es damit noch auftritt." "" ||
  fail "the feedback window does not offer 3.3.1"
press_control "push button" "Aktualisieren"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' || report

# A feedback the site holds in flight, its window closed.
xdotool windowactivate --sync "$sw" 2>/dev/null || xdotool windowfocus --sync "$sw"
click_on text "$prompt"
xdotool type --delay 20 "Die Suche ist langsam"
wait_until reads text "$prompt" "Die Suche ist langsam" || fail "the typed message is not in the field"
touch "$work/site/hold"
press_control "push button" "Senden"
wait_until test -s "$work/site/posts/0.body" || { fail "the site received no feedback"; report; }
/usr/bin/python3 "$tests/x11_close.py" "$sw"
wait_until form_hidden || fail "the feedback window did not close"

# The menu's close asks for the restart at once: it waits for the upload.
show_menu_once
holds_for 3 waits_for_upload || fail "the update restart cut the feedback being sent"
rm -f "$work/site/hold"
wait_for_log '^Feedback gesendet$'
grep -q '^Feedback nicht gesendet' "$log" && fail "the feedback was not sent: $(grep '^Feedback nicht gesendet' "$log")"

# Sent, it holds nothing back: the next close of the menu restarts.
restarting || show_menu_once
wait_seconds=10 wait_until restarting || fail "no restart after the feedback was sent"
wait_for_end
report
