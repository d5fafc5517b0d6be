#!/usr/bin/env bash
# The page of a web link being fetched for the link dialog (its title) when the program is told
# to quit: the local HTTPS site holds its answer, so the fetch stalls. The program's end ends
# its curl and logs it, as it does for an upload or a download, instead of leaving it to run
# on after the program is gone until its own time limit.
set -u
exe="$1"
site="https://links.example"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xclip openssl curl dbus-daemon
own_display link-fetch-quit
window_manager
own_session_bus
. "$tests/link_support.sh"

serve_build_site
touch "$work/site/hold-get"
stretch_curl_limits
export KORVELIN_SITE_HOSTS="links.example=127.0.0.1"
mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\nlink_hotkey = "control+alt+KeyL"\n' "$HOME/Desktop" >"$config"

start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+alt\+KeyL$'
offer_text "$site/artikel"
xdotool key ctrl+alt+l
wait_until dialog_shown || fail "the link hot key opened no dialog"
fetches() { pgrep -P "$pid" -x curl; }
wait_until prints fetches || { fail "no page fetch runs while the site holds its answer"; report; }
held=$(fetches)

kill "$clip" 2>/dev/null
# shellcheck disable=SC2086 # one pid a word
quit_ends_transfer "page fetch" $held
report
