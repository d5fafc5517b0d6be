#!/usr/bin/env bash
# The tray switch flipped twice, the watcher reading the first save back only after the second
# flip: the UI thread meets that late reading after its newer save, and the log still names
# neither save as an edit of config.toml from outside; an edit from outside is named alone.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-own-save-held
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt"
: >"$HOME/Haupt/Eins.txt"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
TOML
start_settings_window
tray_switch='Symbol im Infobereich anzeigen'
wait_until prints thread_id "$pid" config-watch || { fail "no thread config-watch"; report; }
watcher=$(thread_id "$pid" config-watch)

# The watcher held while the first flip is saved: its reading comes later.
hold_thread "$watcher" watcher
click_on "check box" "$tray_switch"
wait_until config_setting_is show_tray_icon false || fail "the tray switch was not saved"
# The second flip reaches the UI thread while it is held, ahead of the watcher's reading.
/usr/bin/python3 "$tests/atspi_press.py" Korvelin "check box" "$tray_switch" "$work/press" &
started_pids+=("$!")
wait_until test -e "$work/press.ready" || { fail "the tray switch was not found"; report; }
hold_thread "$pid" ui
touch "$work/press"
wait_until test -e "$work/press.sent" || fail "the second flip was not sent"
reads=$(thread_reads "$pid" "$watcher")
let_go watcher
read_again() { [ "$(thread_reads "$pid" "$watcher")" != "$reads" ]; }
wait_until read_again || fail "the watcher did not read config.toml"
let_go ui
wait_until config_setting_is show_tray_icon true || fail "the second flip was not saved"
only_outside_edit_logged
report
