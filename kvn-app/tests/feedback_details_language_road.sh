#!/usr/bin/env bash
# Another language chosen in the settings window while the feedback window shows its popup of
# what is sent along: the popup's line on where the feedback goes follows the rest of the
# window at once, and back again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display feedback-details-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Haupt" >"$config"
start_settings_window
second_start --task feedback
form_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
wait_until prints form_window "Feedback senden" || { fail "no feedback window"; report; }
reads() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 ~ /Korvelin/ {print $2}' | tr '\n' '|'; }
fwin=$(form_window "Feedback senden")
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
click_on "push button" "Was mitgesendet wird"
wait_until reads "Geht an die Website von Korvelin." || fail "the popup does not say where the feedback goes: $(labels)"

focus_settings
# Each language: the drop-down, the name chosen, the General tab and the popup's line.
while IFS=';' read -r combo language general line; do
  choose_language "$combo" "$language" "$general"
  wait_until reads "$line" || fail "in $language the popup does not read \"$line\": $(labels)"
done <<'LANGUAGES'
Sprache;English;General;Goes to the Korvelin website.
Language;Deutsch;Allgemein;Geht an die Website von Korvelin.
LANGUAGES

kill -TERM "$pid"
wait_for_end
report
