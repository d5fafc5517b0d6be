#!/usr/bin/env bash
# Exporting the settings into a folder the user may not write: the line under "Back up
# settings" says in the window's language that there is no permission for that folder, as it
# does for a write-protected file, instead of the system's own words; nothing is written there.
# Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
need_rights_bound
own_display export-folder-refused
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menu" "$HOME/Locked"
printf 'root = "%s"\nlanguage = "en"\nauto_update = false\n' "$HOME/Menu" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
chmod 0555 "$HOME/Locked"
portal_answers "$HOME/Locked/Backup"
start_portal_stand_in || report

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_bound_by_rights --settings
wait_for_log "$all_stages" || report
wait_settings_window Settings
focus_settings
# The path stands isolated in its line; the marks are left out here.
plain() { read_out | sed 's/\xe2\x81\xa8//g; s/\xe2\x81\xa9//g'; }
labels() { plain | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }
told() { plain | grep -qF 'Export failed'; }

click_on "page tab" "Advanced"
click_on "push button" "Export …"
wait_until told || fail "the window does not say that the export failed: $(labels)"
line=$(plain | awk -F'\t' '$2 ~ /Export failed/ {print $2}' | head -n1)
[ "$line" = "Export failed: No permission: $HOME/Locked" ] || fail "the window says: $line"
[ -z "$(ls -A "$HOME/Locked")" ] || fail "something was written into the folder: $(ls -A "$HOME/Locked")"
chmod 0755 "$HOME/Locked"

kill -TERM "$pid"
wait_for_end
report
