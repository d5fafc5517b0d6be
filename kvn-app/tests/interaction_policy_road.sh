#!/usr/bin/env bash
# The administrator's policy pins the shortcut for links and the file manager: on the
# Interaction page their controls are locked for the keys and a screen reader as well as for
# the pointer, so a press of the pinned shortcut starts no wait for keys and "Programm wählen …"
# offers nothing; a switch beside them still changes its setting. The program reads only the
# system's policy file; the test lays its own into a private mount namespace (an overlay on
# /etc), then maps back to its own user.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'link_hotkey = "control+alt+KeyL"\nfile_manager = "/usr/bin/firma-fm"\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display interaction-policy
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\n' "$HOME/Menü" >"$config"
start_settings_window
wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(file_manager, link_hotkey\)$'
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Bedienen || fail "no Interaction page to choose"

link="Kürzel für Links: Strg+Alt+L"
states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "push button" "$1" 2>/dev/null; }
locked() { local shown; shown=$(states "$1") && [ -n "$shown" ] && ! grep -qw enabled <<<"$shown"; }
for control in "$link" "Programm wählen …"; do
  wait_until locked "$control" || fail "the pinned control '$control' is open to the keys: $(states "$control")"
done

# A screen reader's press, then a free switch: once the switch's change is in config.toml, the
# press was handled.
/usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "$link" press
/usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "Ungenau suchen" toggle
wait_until config_setting_is search_fuzzy true || fail "the free switch did not reach config.toml"
read_out | grep -q "Kürzel drücken" && fail "the pinned shortcut for links waits for keys"

kill -TERM "$pid"
wait_for_end
report
