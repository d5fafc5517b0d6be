#!/usr/bin/env bash
# The undo of a restore of the defaults is offered only until the next change: a setting changed
# after the restore stays, and the button restores again instead of throwing that change away.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon
own_display restore-undo-change
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
cat >"$config" <<TOML
language = "de"
root = "$HOME/Menü"
size_percent = 150
TOML

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
size_at_default() { case "$(config_setting size_percent)" in -|100) return 0;; esac; return 1; }
press() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""
}

start_settings_window
press "page tab" "Erweitert"
wait_until reads "push button" "Wiederherstellen" || { fail "the Advanced page is not read out"; report; }

# The restore speaks the system's language (English here) until an undo.
press "push button" "Wiederherstellen"
wait_until reads "push button" "Undo" || { fail "no undo offered after the restore"; report; }
wait_until size_at_default || fail "the size is not back at its default: $(cat "$config")"

press "check box" "Log timing"
wait_until config_setting_is log_timing false || fail "the change after the restore is not saved: $(cat "$config")"
wait_until reads "push button" "Restore" || fail "the undo is still offered after a later change: $(read_out | grep -F 'push button' | tr '\n' '|')"
reads "push button" "Undo" && press "push button" "Undo"
wait_until config_setting_is log_timing false || fail "the undo threw the later change away"
size_at_default || fail "the undo after a later change brought the old settings back: $(cat "$config")"

report
