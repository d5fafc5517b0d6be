#!/usr/bin/env bash
# The help line under the stage speaks of a section's reset only while the section offers it:
# config.toml changed by another program drops the undo of a section's reset, and the help
# line then no longer offers "Zurück zu den Einstellungen von vorher".
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-reset-help
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
base=$(printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü")
printf '%s\nsearch_fuzzy = true\n' "$base" >"$config"

offer="Nur diesen Abschnitt zurück auf die Vorgaben"
back="Zurück zu den Einstellungen von vorher"
help_reads() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }

start_settings_window
focus_settings
/usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Bedienen || fail "no page 'Bedienen'"
at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "Suche: Zurücksetzen") ||
  { fail "the Search section offers no reset"; report; }
# shellcheck disable=SC2086
xdotool mousemove $at
wait_until help_reads "$offer" || fail "the help line does not read '$offer' over the reset"
xdotool click 1
not_fuzzy() { ! config_setting_is search_fuzzy true; }
wait_until not_fuzzy || fail "the reset left search_fuzzy = $(config_setting search_fuzzy)"
wait_until help_reads "$back" || fail "the help line does not read '$back' over the undo"

# Another program writes config.toml anew: the undo is gone, the section is at its defaults.
printf '%s\nsize_percent = 120\n' "$base" >"$config.neu"
mv "$config.neu" "$config"
wait_for_log '^config.toml geändert, .*size_percent'
undo_gone() { ! read_out | grep -qF -- "$(printf 'push button\tSuche: Rückgängig')"; }
wait_until undo_gone || fail "the Search section still offers its undo after config.toml changed"
gone_back() { ! help_reads "$back"; }
wait_until gone_back || fail "with no undo left the help line still reads '$back'"
[ -z "$(script_errors)" ] || fail "script errors: $(script_errors)"
report
