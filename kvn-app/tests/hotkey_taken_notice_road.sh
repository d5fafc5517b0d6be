#!/usr/bin/env bash
# The main hot key is held by another program at the start, and the user picks a free key in the
# settings window before opening the menu: that key opens the menu, which no longer says that
# the old key is taken and asks for another. Without a change the first opening tells it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display hotkey-taken-notice
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Desktop/Ordner"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Desktop" >"$config"
another_program_holds_ctrl_win_m

taken_notice() { read_out | grep -qF 'Strg+Win+M ist belegt – anderes Kürzel wählen'; }
hotkey_row() { read_out | awk -F'\t' -v shown=": $1" '$1 == "push button" && substr($2, length($2) - length(shown) + 1) == shown { print $2; exit }'; }
capture_into_row() {
  local row
  row=$(wait_until prints hotkey_row "$1" && hotkey_row "$1") || { fail "no hot-key row showing $1: $(read_out)"; return 1; }
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "$row" || fail "the row $row cannot be pressed"
  wait_until hotkey_row "Kürzel drücken …" >/dev/null || fail "the row $row does not capture"
  focus_settings
  xdotool key "$2"
}

start_settings_window
wait_for_log '^Hotkey control\+super\+KeyM nicht registriert: '
focus_settings
capture_into_row "Strg+Win+M" ctrl+alt+k
wait_until config_setting_is hotkey "control+alt+KeyK" || fail "the captured key is not saved: $(config_setting hotkey)"
wait_for_log '^Hotkey:        control\+alt\+KeyK$'
close_settings

xdotool key ctrl+alt+k
wait_menu shown "with the new key"
menu_read() { rows | grep -q 'Ordner'; }
wait_until menu_read || fail "the menu's rows are not read: $(read_out)"
taken_notice && fail "the menu still says the old key is taken, after a free key was chosen"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"

# Without a change the notice is told at the first opening.
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Desktop" >"$config"
rm -f "$log"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log '^Hotkey control\+super\+KeyM nicht registriert: '
second_start
wait_menu shown "by a second start"
wait_until taken_notice || fail "the taken key is not told: $(read_out)"
kill -TERM "$pid"
wait_for_end
report
