#!/usr/bin/env bash
# The main hot-key row's message follows a language chosen while it shows, as the rest of the
# settings window does, the key's names in it too: the refusal of a key another program holds,
# and, while the row waits for keys, the word on a key that cannot serve. The row goes on
# waiting and takes a free key afterwards.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display hotkey-message-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Menü" >"$config"
another_program_holds_ctrl_win_m
start_settings_window
wait_for_log '^Hotkey control\+super\+KeyM nicht registriert: '
focus_settings

says() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }
messages() { read_out | grep -E 'Kürzel|belegt|shortcut|taken' | tr '\n' '|'; }
wait_until says "Strg+Win+M ist belegt – anderes Kürzel wählen" || fail "the refusal is not told: $(messages)"
choose_language Sprache English General
wait_until says "Ctrl+Win+M is taken – choose another shortcut" || fail "the refusal stays in German: $(messages)"

wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Open and close menu: Ctrl+Win+M" ||
  fail "the row cannot be pressed: $(messages)"
wait_until read_out_has "$(printf 'push button\tOpen and close menu: Press shortcut …\t')" || fail "the row does not wait for keys"
focus_settings
xdotool key shift+m
wait_until says "“Shift+M” cannot be used as a shortcut." || fail "Shift+M is not refused: $(messages)"
choose_language Language Deutsch Allgemein
wait_until says "„Umschalt+M“ kann nicht als Kürzel verwendet werden." || fail "the word on Shift+M stays in English: $(messages)"

focus_settings
xdotool key ctrl+alt+k
wait_until config_setting_is hotkey control+alt+KeyK || fail "the row took no key after the switch: $(config_setting hotkey)"
wait_for_log '^Hotkey:        control\+alt\+KeyK$'
kill -TERM "$pid"
wait_for_end
report
