#!/usr/bin/env bash
# "--settings --page" with a page the window does not have (99, -1): the settings window opens
# on a page, as a screen reader reads it (its tab selected), not on an empty page area with no
# tab chosen, and so it does again when the user closes it and opens it from the tray. A page it
# has (3) still opens at once.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus
start_watcher
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

mkdir -p "$HOME/Menu"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menu" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

tab_selected() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "page tab" "$1" 2>/dev/null | grep -qw selected; }

# The page asked for; the tab that is to be selected then.
for case in "99 Allgemein" "-1 Allgemein" "3 Farben"; do
  read -r page tab <<<"$case"
  start_program --settings --page "$page"
  wait_for_log "$all_stages" || report
  wait_settings_window
  wait_seconds=15 wait_until tab_selected "$tab" || fail "with --page $page the settings window shows no page \"$tab\""
  if [ "$page" = 99 ]; then
    close_settings
    wait_for_items 1
    tray click "$(tray_item 1)" "Einstellungen …" || fail "the tray menu has no settings"
    wait_settings_window
    wait_seconds=15 wait_until tab_selected "$tab" || fail "reopened after --page $page, the settings window shows no page \"$tab\""
  fi
  kill -TERM "$pid"
  wait_for_end
  : >"$items"
done
report
