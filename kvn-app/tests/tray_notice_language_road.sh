#!/usr/bin/env bash
# The notice that the program now lives in the tray, still open at a first start while the
# user chooses another language in the settings window: its line on the hot key follows with
# the rest, in the new language's key names too, and back again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus
start_watcher
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANGUAGE=de LANG=de_DE.UTF-8
mkdir -p "$HOME/Desktop"

# The notice's line on the hot key as a screen reader reads it.
hotkey_line() { read_out | awk -F'\t' '$1 == "label" && $2 ~ /Win\+M/ {print $2}'; }
hotkey_line_is() { [ "$(hotkey_line)" = "$1" ]; }

start_program
wait_for_log "$all_stages"
close_question_for_notice
wait_until hotkey_line_is "Das Menü öffnet auch das Tastenkürzel Strg+Win+M." ||
  fail "the notice's hot-key line reads: $(hotkey_line)"

second_start --settings
wait_settings_window
focus_settings
while IFS=';' read -r combo language tab line; do
  choose_language "$combo" "$language" "$tab"
  wait_until hotkey_line_is "$line" || fail "in $language the notice's hot-key line reads: $(hotkey_line)"
done <<'LANGUAGES'
Sprache;English;General;The shortcut Ctrl+Win+M opens the menu too.
Language;Deutsch;Allgemein;Das Menü öffnet auch das Tastenkürzel Strg+Win+M.
LANGUAGES

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
report
