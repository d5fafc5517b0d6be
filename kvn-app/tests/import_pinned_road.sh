#!/usr/bin/env bash
# The administrator's policy pins the menu's size; the user restores a backup of their settings
# with the Advanced page's Import …: the backup's own size, which its export wrote instead of
# the pinned one, is what config.toml keeps from then on, beside the backup's other settings.
# The menu goes on showing the pinned size.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'size_percent = 100\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display import-pinned
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The dialog program the file choosers fall back to: answers the backup file.
mkdir -p "$work/bin" "$HOME/Menü"
printf '#!/bin/sh\necho "%s"\n' "$work/Sicherung.toml" >"$work/bin/zenity"
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
printf 'language = "de"\nroot = "%s"\nsize_percent = 120\ntransparency_percent = 10\n' "$HOME/Menü" >"$config"
printf 'language = "de"\nroot = "%s"\nsize_percent = 150\ntransparency_percent = 30\n' "$HOME/Menü" >"$work/Sicherung.toml"

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
press "page tab" "Erweitert"
press "push button" "Importieren …"
press "push button" "Übernehmen"
wait_until config_setting_is transparency_percent 30 || { fail "the backup was not taken: $(cat "$config")"; report; }
told() { read_out | grep -q 'Importiert aus'; }
wait_until told || fail "the import is not reported as done"
config_setting_is size_percent 150 ||
  fail "the backup's own size of the pinned key is lost: config.toml holds size_percent = $(config_setting size_percent)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
