#!/usr/bin/env bash
# The settings window's drop-downs follow the settings the window puts in place: after "Restore"
# on the Advanced page the folder levels and the update mode open on their defaults, after a
# section's "Reset" on the Interaction page "Copy or move" does, and after "Undo" each opens on
# the user's value again, instead of standing on what it showed when its page was opened. Read
# as a screen reader does: an opened drop-down's list hands the focus to its current option.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display advanced-choices-follow
window_manager
own_session_bus
listen_to_focus

mkdir -p "$HOME/Menu"
printf 'language = "en"\nroot = "%s"\npreload_depth = 2\nauto_update = "notify"\ndrop_action = "copy"\n' "$HOME/Menu" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
heard() { [ "$(last_focused)" = "$(printf 'list item\t%s' "$1")" ]; }
# The option the drop-down NAME opens on, then the list closed again.
opens_on() {
  wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "combo box" "$1" press >/dev/null ||
    fail "no drop-down \"$1\""
  wait_until heard "$2" || fail "$3: \"$1\" opens on \"$(last_focused | cut -f2)\", not \"$2\""
  xdotool key Escape
  wait_until eval 'last_focused | grep -q "^combo box"' || fail "Escape did not close the list of \"$1\""
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_settings_window Settings
click_on "page tab" "Advanced"
# The pointer away from the lists, whose rows it would highlight.
xdotool mousemove 0 0
opens_on "Folder levels" "2 levels" "as opened"
opens_on "New versions" "Notify only" "as opened"

press "push button" "Restore"
wait_until config_setting_is preload_depth 3 || { fail "the defaults were not restored: $(cat "$config")"; report; }
opens_on "Folder levels" "3 levels" "after the restore"
opens_on "New versions" "Install automatically" "after the restore"

press "push button" "Undo"
wait_until config_setting_is preload_depth 2 || { fail "the undo did not bring the settings back: $(cat "$config")"; report; }
opens_on "Folder levels" "2 levels" "after the undo"
opens_on "New versions" "Notify only" "after the undo"

click_on "page tab" "Interaction"
xdotool mousemove 0 0
opens_on "Copy or move" "Copy" "as opened"
press "push button" "Drag: Reset"
wait_until config_setting_is drop_action auto || { fail "the section was not reset: $(cat "$config")"; report; }
opens_on "Copy or move" "Automatic" "after the section's reset"
press "push button" "Drag: Undo"
wait_until config_setting_is drop_action copy || { fail "the undo did not bring the section back: $(cat "$config")"; report; }
opens_on "Copy or move" "Copy" "after the section's undo"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
