#!/usr/bin/env bash
# A change in the settings window while config.toml is write-protected, with the program in
# English: the window says in English why the change is not saved, and the file is unchanged.
# Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display read-only-config-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menu"
printf 'root = "%s"\nlanguage = "en"\nauto_update = false\nappear_at_mouse_location = true\n' "$HOME/Menu" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
chmod 0444 "$config"
before=$(cat "$config")

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings --page 4
wait_for_log "$all_stages" || report
wait_settings_window Settings
focus_settings
# The path stands isolated in its line; the marks are left out here.
plain() { read_out | sed 's/\xe2\x81\xa8//g; s/\xe2\x81\xa9//g'; }
labels() { plain | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }
told() { plain | grep -qF 'Settings not saved'; }

click_on "check box" "Open at the mouse position"
wait_until told || fail "the window does not say that the change was not saved: $(labels)"
line=$(plain | awk -F'\t' '$2 ~ /Settings not saved/ {print $2}' | head -n1)
[ "$line" = "Settings not saved: No permission: $config" ] || fail "the window says: $line"
[ "$(cat "$config")" = "$before" ] || fail "the write-protected config.toml changed"

kill -TERM "$pid"
wait_for_end
report
