#!/usr/bin/env bash
# The question before an untrusted launcher starts, still open while the user chooses another
# language in the settings window: all of its texts follow, its question with the launcher's
# name and its command line too, and back again. The program then ends cleanly.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display launcher-question-language
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf '[Desktop Entry]\nType=Application\nName=Starter\nExec=%s\n' "$work/nowhere" >"$m/Starter.desktop"
chmod 644 "$m/Starter.desktop"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

question_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# The question's texts as a screen reader reads them, one a line.
question_texts() { read_out | awk -F'\t' '$1 == "label" && ($2 ~ /Starter/ || $2 ~ /nowhere/) {print $2}'; }
texts_are() { [ "$(question_texts)" = "$1" ]; }
isolated() { printf '%s: \u2068%s\u2069' "$1" "$work/nowhere"; }

start_with_menu
xdotool key --window "$win" --delay 80 End Return
wait_until prints question_window 'Unbekannter Programmstarter' || { fail "the launcher asked nothing"; report; }
german="„Starter“ starten?
$(isolated Befehl)"
english="Start “Starter”?
$(isolated Command)"
wait_until texts_are "$german" || fail "the question reads: $(question_texts)"

second_start --settings
wait_settings_window
focus_settings
while IFS=';' read -r combo language tab title texts; do
  choose_language "$combo" "$language" "$tab"
  wait_until prints question_window "$title" || fail "the question's title did not follow $language"
  wait_until texts_are "${!texts}" || fail "in $language the question reads: $(question_texts | tr '\n' '|')"
done <<'LANGUAGES'
Sprache;English;General;Unknown launcher;english
Language;Deutsch;Allgemein;Unbekannter Programmstarter;german
LANGUAGES

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
report
