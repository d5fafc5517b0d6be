#!/usr/bin/env bash
# Another language chosen in the settings window while the feedback window is open: the
# feedback sent then, and its popup of what is sent along, carry the language the window now
# speaks, not the one it was opened in.
set -u
exe="$1"
site="${2:-https://korvelin.example}"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool openssl curl
need_pyatspi
own_display feedback-language-switch
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
posts="$work/site/posts"

mkdir -p "$HOME/Haupt"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Haupt" >"$config"
start_settings_window
second_start --task feedback
form_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
wait_until prints form_window "Feedback senden" || { fail "no feedback window"; report; }
# The text a screen reader reads right after the last static text $1 (the settings window has
# one of the same name above the popup's fact).
after_label() {
  read_out | awk -F'\t' -v label="$1" 'found { value = $2; found = 0 } $1 == "label" && $2 == label { found = 1 } END { print value }'
}
shows_language() { [ "$(after_label "$1")" = "$2" ]; }

focus_settings
choose_language Sprache English General
fwin=$(form_window "Send feedback")
[ -n "$fwin" ] || { fail "the feedback window does not follow the language"; report; }
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
prompt="What did you notice, what would you like?"
click_on text "$prompt"
xdotool type --delay 20 "Search is slow"
wait_until reads text "$prompt" "Search is slow" || fail "the typed message is not in the field: $(read_out | grep '^text')"
click_on "push button" "What is sent along"
wait_until shows_language Language en || fail "the details give the language $(after_label Language)"
click_on "push button" "OK"
click_on "push button" "Send"
wait_for_log '^Feedback gesendet$' || report
sent=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1], encoding="utf-8"))["sprache"])' "$posts/0.body")
[ "$sent" = en ] || fail "the feedback went with the language $sent"

kill -TERM "$pid"
wait_for_end
report
