#!/usr/bin/env bash
# An update download that stalls (the local HTTPS site standing in for the maker's holds its
# answer) when the program is told to quit: the program's end ends its curl and logs it, as it
# does for a feedback in flight, instead of leaving it to run on after the program is gone.
set -u
exe="$1"
site="${2:-https://korvelin.example}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl
own_display update-quit
window_manager
own_session_bus
. "$tests/link_support.sh"

serve_build_site
touch "$work/site/hold-get"
stretch_curl_limits
mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Desktop" >"$config"

start_program
wait_for_log "$all_stages"
downloads() { pgrep -P "$pid" -x curl; }
# The first check comes a minute after the start.
wait_seconds=180 wait_until prints downloads || { fail "no update download runs while the site holds its answer"; report; }
held=$(downloads)

# shellcheck disable=SC2086 # one pid a word
quit_ends_transfer "update download" $held
report
