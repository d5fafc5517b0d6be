# Shared by the roads of crash reports (after run_support.sh and link_support.sh, with its own
# display, window manager and bus): the feedback site stand-in that takes the reports, a menu
# folder with reports switched on, and starts that wait until the start's reports are sent.
# `start_and_send` starts the program with $start_with (default start_program).
site=https://reports.korvelin.example
serve_build_site
posts="$work/site/posts"
mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\nsend_error_reports = true\n' "$HOME/Desktop" >"$config"
reports="$XDG_CONFIG_HOME/korvelin/Fehlerberichte"

starts=0
sending_done() { ! thread_runs "$pid" reports; }
start_and_send() {
  "${start_with:-start_program}"
  starts=$((starts + 1))
  wait_for_count "$all_stages" "$starts" || report
  wait_until sending_done || fail "start $starts: the reports are still being sent"
}
sent() { find "$posts" -name '*.body' 2>/dev/null | wc -l; }
marked() { grep -qx "signal=$1" "$marker"; }
