#!/usr/bin/env bash
# The notice that the program now lives in the tray, still open at a first start while the
# user captures another hot key in the settings window: its line on the hot key names the new
# key, not the one it was opened with.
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
hotkey_line() { read_out | awk -F'\t' '$1 == "label" && $2 ~ /Tastenkürzel/ {print $2}'; }
hotkey_line_is() { [ "$(hotkey_line)" = "$1" ]; }
# The hot-key row's button, named after the key it shows.
hotkey_row() { read_out | awk -F'\t' -v shown=": $1" '$1 == "push button" && substr($2, length($2) - length(shown) + 1) == shown { print $2; exit }'; }
start_program
wait_for_log "$all_stages"
close_question_for_notice
wait_until hotkey_line_is "Das Menü öffnet auch das Tastenkürzel Strg+Win+M." || fail "the notice's hot-key line reads: $(hotkey_line)"
second_start --settings
wait_settings_window
focus_settings
row=$(wait_until prints hotkey_row "Strg+Win+M" && hotkey_row "Strg+Win+M")
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "$row" || fail "the row $row cannot be pressed"
wait_until hotkey_row "Kürzel drücken …" >/dev/null || fail "the row does not capture"
focus_settings
xdotool key ctrl+alt+k
wait_until config_setting_is hotkey "control+alt+KeyK" || fail "the captured key is not saved: $(config_setting hotkey)"
wait_for_log '^Hotkey:        control\+alt\+KeyK$'
wait_until hotkey_line_is "Das Menü öffnet auch das Tastenkürzel Strg+Alt+K." || fail "after the change the notice's hot-key line reads: $(hotkey_line)"
kill -TERM "$pid"
wait_for_end
report
