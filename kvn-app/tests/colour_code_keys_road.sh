#!/usr/bin/env bash
# The colour picker of the Colours page used by the keyboard alone: the entry opened with
# Space, Tab to the colour code, a code typed and Return. The typed code replaces the shown
# one, so it is stored; once more from the other side with Shift+Tab. A click in the field, or
# the window given back after the menu had the keyboard, keeps the cursor where it was.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display colour-code-keys
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
sample_desktop Projekte
printf 'language = "de"\nappearance = "light"\n' >"$config"
start_settings_window

code_shown() { read_out | awk -F'\t' '$1 == "text" && $2 == "Farbcode" {print $3}'; }
code_is() { [ "$(code_shown)" = "$1" ]; }
code_focused() { text_has_state Farbcode focused; }
# Presses KEY until the code field has the keyboard, a few times at most.
key_to_code() {
  local _
  for _ in 1 2 3 4 5; do
    xdotool key "$1"
    wait_seconds=2 wait_until code_focused && return 0
  done
  fail "$1 does not reach the colour code"
  return 1
}

focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Farben || fail "no Colours page"
wait_until read_out_has "label	Akzentfarbe	" || fail "the Colours page did not show"
click_on "push button" Schrift
wait_until code_is "#000000" || { fail "the text's picker did not open: $(code_shown)"; report; }
xdotool key Escape
wait_until sh -c "! /usr/bin/python3 '$tests/atspi_texts.py' Korvelin 2>/dev/null | grep -q Farbcode" ||
  fail "Escape did not close the picker"

# The entry has the keyboard again: Space opens its picker.
xdotool key space
wait_until code_is "#000000" || { fail "Space on the entry did not open the picker"; report; }
key_to_code Tab
xdotool type --delay 30 '#123'
xdotool key Return
wait_until config_setting_is color_text '#112233' ||
  fail "the code typed after Tab was not stored: $(config_setting color_text), the field shows $(code_shown)"

key_to_code shift+Tab
xdotool type --delay 30 '#a0b0c0'
xdotool key Return
wait_until config_setting_is color_text '#a0b0c0' ||
  fail "the code typed after Shift+Tab was not stored: $(config_setting color_text), the field shows $(code_shown)"

# A click right of the code puts the cursor at its end: what is typed goes on it, nothing is
# replaced.
shown=$(code_shown)
read -r fx fy fw _ <<<"$(box text Farbcode)"
xdotool mousemove $((fx + fw - 4)) $((fy + 13)) click 1
wait_until code_focused || fail "the click did not give the code field the keyboard"
xdotool type --delay 30 '9'
wait_until code_is "${shown}9" || fail "typing after a click replaced the code: $(code_shown)"

# The keyboard off to the menu and back: the cursor stays where it was, nothing is selected.
second_start
wait_menu shown || report
xdotool key Escape
wait_menu hidden
focus_settings
wait_until code_focused || fail "the code field lost the keyboard over the menu"
xdotool type --delay 30 '8'
wait_until code_is "${shown}98" || fail "typing after the window came back replaced the code: $(code_shown)"
report
