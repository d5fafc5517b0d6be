#!/usr/bin/env bash
# The menu's width dragged while the settings window is open, then a setting changed in the
# window before the watcher has read the width back: both are the program's own saves, the
# file keeps both, and the log names neither as an edit of config.toml from outside; an edit
# from outside is named alone.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display menu-size-own-save-held
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt"
: >"$HOME/Haupt/Eins.txt"
cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
width_max_percent = 100
TOML
start_settings_window
second_start
wait_menu shown "beside the settings window" || report
wait_until prints thread_id "$pid" config-watch || { fail "no thread config-watch"; report; }
watcher=$(thread_id "$pid" config-watch)

widths() { grep '^width_' "$config"; }
before=$(widths)

# The watcher held: it reads the width back only after the window's change is saved.
hold_thread "$watcher" watcher
read -r wx wy ww wh < <(window_box "$win")
[ -n "${wh:-}" ] || { fail "no place of the menu"; report; }
xdotool mousemove $((wx + ww - 2)) $((wy + wh / 2)) mousedown 1 mousemove $((wx + ww + 60)) $((wy + wh / 2))
xdotool mousemove $((wx + ww + 120)) $((wy + wh / 2)) mouseup 1
wider() { [ "$(widths)" != "$before" ]; }
wait_until wider || fail "the dragged width was not saved"
# Pressed the way a screen reader does: the window, not focused anew, does not read the file
# again first, as it does when a click gives it the focus.
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "check box" 'Symbol im Infobereich anzeigen' ||
  fail "no tray switch"
wait_until config_setting_is show_tray_icon false || fail "the tray switch was not saved"
wider || fail "the window's save lost the dragged width"
reads=$(thread_reads "$pid" "$watcher")
let_go watcher
read_again() { [ "$(thread_reads "$pid" "$watcher")" != "$reads" ]; }
wait_until read_again || fail "the watcher did not read config.toml"
only_outside_edit_logged
report
