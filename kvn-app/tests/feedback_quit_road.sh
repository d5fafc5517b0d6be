#!/usr/bin/env bash
# A feedback still being sent when the program is told to quit (a second start asks it, as the
# tray's "Beenden" does): the program's end ends the upload and logs it, instead of leaving its
# curl to go on sending after the program is gone. The local HTTPS site standing in for the
# maker's holds its answer, so the send is still in flight.
set -u
exe="$1"
site="${2:-https://korvelin.example}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl
own_display feedback-quit
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

serve_build_site
touch "$work/site/hold"
stretch_curl_limits
mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Desktop" >"$config"
form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
prompt="Was fällt dir auf, was wünschst du dir?"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task feedback
wait_until prints form_window || { fail "no feedback window"; report; }
fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
wait_until reads text "$prompt" "" || fail "the message field is not there, empty"
xdotool type --delay 20 "Die Suche ist langsam"
wait_until reads text "$prompt" "Die Suche ist langsam" || fail "the typed message is not in the field"
click_on "push button" "Senden"
wait_until test -s "$work/site/posts/0.body" || { fail "the site received no feedback"; report; }
uploads=$(pgrep -P "$pid" -x curl)
[ -n "$uploads" ] || fail "no curl runs while the site holds its answer"

# shellcheck disable=SC2086 # one pid a word
quit_ends_transfer "upload" $uploads
report
