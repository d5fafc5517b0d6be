#!/usr/bin/env bash
# The administrator's policy locks the settings (settings_locked) and another program holds
# the menu's hot key: the menu tells that the key is taken, but as a plain notice, not as a
# link to the settings window that the lock keeps closed. The program reads only the system's
# policy file; the test lays its own into a private mount namespace (an overlay on /etc), then
# maps back to its own user.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'settings_locked = true\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display locked-notice
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
# Ctrl+Super+M held by another program, as the desktop's own shortcuts hold keys.
another_program_holds_ctrl_win_m
start_with_menu '^Richtlinie: /etc/korvelin/policy\.toml \(settings_locked\)$' '^Hotkey control\+super\+KeyM nicht registriert'

taken() { read_out | grep -F "Strg+Win+M ist belegt"; }
shown=$(wait_until taken) || fail "the menu does not tell that its hot key is taken"
grep -q '^push button' <<<"$shown" && fail "the notice offers the settings window the lock keeps closed: $shown"

kill -TERM "$pid"
wait_for_end
report
