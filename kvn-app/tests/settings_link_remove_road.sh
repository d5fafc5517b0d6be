#!/usr/bin/env bash
# The Interaction page's "Remove" of the shortcut for links is offered only while there is a
# shortcut to remove: without one it reads as unavailable and does nothing; a captured one makes
# it available, and its click removes the shortcut, stored and shown, and makes it unavailable
# again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-link-remove
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$work/menu"
printf 'root = "%s"\nlanguage = "de"\n' "$work/menu" >"$config"

remove_states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "push button" Entfernen 2>/dev/null; }
remove_offered() { remove_states | grep -qw enabled; }
remove_withheld() { remove_states | grep -q . && ! remove_offered; }
picker_reads() { read_out_has "push button	Kürzel für Links: $1	"; }

start_settings_window
focus_settings
click_on "page tab" "Bedienen"
wait_until picker_reads Keins || fail "the shortcut for links does not read Keins: $(read_out | grep 'Kürzel für Links')"
wait_until remove_withheld || fail "Remove is offered without a shortcut for links: $(remove_states)"

click_on "push button" "Kürzel für Links: Keins"
wait_until picker_reads "Kürzel drücken …" || fail "a click on the picker started no capture: $(read_out | grep 'Kürzel für Links')"
xdotool key ctrl+alt+l
wait_until config_setting_is link_hotkey control+alt+KeyL || fail "Ctrl+Alt+L was not stored: $(config_setting link_hotkey)"
wait_until remove_offered || fail "Remove is not offered with a shortcut for links: $(remove_states)"

click_on "push button" "Entfernen"
wait_until config_setting_is link_hotkey "" || fail "Remove left the shortcut for links: $(config_setting link_hotkey)"
wait_until picker_reads Keins || fail "after Remove the shortcut for links reads: $(read_out | grep 'Kürzel für Links')"
wait_until remove_withheld || fail "Remove is still offered after removing the shortcut: $(remove_states)"
report
