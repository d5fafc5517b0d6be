#!/usr/bin/env bash
# A text field of the Clicking card that tidies what was typed shows, once Return took it, what
# config.toml now holds: the file types as the stored list, the file manager's arguments trimmed.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-taken-text
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
cat >"$config" <<TOML
language = "de"
root = "$HOME/Menü"
close_on_focus_lost = false
file_manager = "/usr/bin/nautilus"
TOML

field_text() { read_out | grep -P "^text\t\Q$1\E\t" | cut -f3; }
field_reads() { read_out | grep -qxF -- "$(printf 'text\t%s\t%s' "$1" "$2")"; }
# Types TEXT over what the field LABEL holds and takes it with Return.
take_typed() {
  local at
  at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin text "$1") || { fail "no field '$1'"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $at click 1 key ctrl+a
  xdotool type --delay 60 "$2"
  wait_until field_reads "$1" "$2" || fail "the field '$1' does not show '$2' as typed"
  xdotool key Return
}

start_settings_window
focus_settings
/usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Bedienen || fail "no page 'Bedienen'"

take_typed "Nur für diese Dateitypen" ".PDF; *.txt,, pdf |md"
wait_until config_setting_is open_item_with_one_click_extensions "['pdf', 'txt', 'md']" ||
  fail "the typed file types were stored as $(config_setting open_item_with_one_click_extensions)"
wait_until field_reads "Nur für diese Dateitypen" "pdf, txt, md" ||
  fail "after Return the field shows '$(field_text "Nur für diese Dateitypen")', not the stored 'pdf, txt, md'"

take_typed Argumente "  --neu %1  "
wait_until config_setting_is file_manager_args "--neu %1" ||
  fail "the typed arguments were stored as '$(config_setting file_manager_args)'"
wait_until field_reads Argumente "--neu %1" ||
  fail "after Return the field shows '$(field_text Argumente)', not the stored '--neu %1'"

# What the card's reset and its undo write shows in a field that was typed into.
click_on "push button" "Klicken: Zurücksetzen"
wait_until field_reads "Nur für diese Dateitypen" "" ||
  fail "after the card's reset the field shows '$(field_text "Nur für diese Dateitypen")'"
click_on "push button" "Klicken: Rückgängig"
wait_until field_reads "Nur für diese Dateitypen" "pdf, txt, md" ||
  fail "after the reset's undo the field shows '$(field_text "Nur für diese Dateitypen")'"
report
