#!/usr/bin/env bash
# The "Open and close menu" section reset to its defaults while another program holds the
# default hot key Ctrl+Win+M: the key cannot be had, and the row says so at once, as after the
# "Standard" button, instead of showing the key as if it worked. Undone, the user's own key is
# back, the row says nothing more and the key opens the menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display hotkey-reset-taken
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\nhotkey = "control+alt+KeyK"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' \
  "$HOME/Menü" >"$config"
another_program_holds_ctrl_win_m
start_settings_window
wait_for_log '^Hotkey:        control\+alt\+KeyK$'
focus_settings

says() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }
messages() { read_out | grep -E 'öffnen und schließen|belegt' | tr '\n' '|'; }
refusal="Strg+Win+M ist belegt – anderes Kürzel wählen"
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Menü öffnen und schließen: Zurücksetzen" ||
  fail "the section offers no reset: $(messages)"
wait_for_log '^Hotkey control\+super\+KeyM nicht registriert: '
wait_until read_out_has "$(printf 'push button\tMenü öffnen und schließen: Strg+Win+M\t')" || fail "the reset key is not shown: $(messages)"
wait_until says "$refusal" || fail "the refused key of the reset is not told: $(messages)"

wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Menü öffnen und schließen: Rückgängig" ||
  fail "the reset cannot be undone: $(messages)"
wait_for_count '^Hotkey:        control\+alt\+KeyK$' 2
wait_until read_out_has "$(printf 'push button\tMenü öffnen und schließen: Strg+Alt+K\t')" || fail "the own key is not back: $(messages)"
refusal_gone() { ! says "$refusal"; }
wait_until refusal_gone || fail "the refusal stays after the undo"
xdotool mousemove 5 5 key ctrl+alt+k
wait_menu shown "with Ctrl+Alt+K after the undo"
kill -TERM "$pid"
wait_for_end
report
