#!/usr/bin/env bash
# A settings file that holds none of the program's settings (another program's TOML file),
# chosen with the Advanced page's Import … while the program speaks English: the window says
# in English that the file holds no settings, and config.toml stays as it was. Read as a
# screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display import-foreign-file-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The dialog program the file choosers fall back to: answers the foreign file.
mkdir -p "$work/bin" "$HOME/Menu"
printf '#!/bin/sh\necho "%s"\n' "$work/other.toml" >"$work/bin/zenity"
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
printf 'language = "en"\nroot = "%s"\nauto_update = false\n' "$HOME/Menu" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
printf '[server]\nport = 8080\n' >"$work/other.toml"
before=$(cat "$config")

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }
refusal() { read_out | awk -F'\t' '$2 ~ /^Not a valid settings file/ {print $2}' | head -n1; }
refused() { [ -n "$(refusal)" ]; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
wait_settings_window Settings
press "page tab" "Advanced"
press "push button" "Import …"
wait_until refused || { fail "the foreign file is not refused: $(labels)"; report; }
[ "$(refusal)" = "Not a valid settings file: The file contains no settings." ] || fail "the window says: $(refusal)"
[ "$(cat "$config")" = "$before" ] || fail "config.toml changed: $(cat "$config")"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
