#!/usr/bin/env bash
# "Einstellungen für" with an additional menu in the real program: a switch changed for that
# menu is its own in config.toml, and the window asked for again while it edits that menu (the
# window minimized, then a second start's request) comes back still editing it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display settings-chooser
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü" "$HOME/Fotos"
: >"$HOME/Menü/Eins.txt"
: >"$HOME/Fotos/Bild.txt"
cat >"$config" <<TOML
language = "de"
root = "$HOME/Menü"
close_on_focus_lost = false
other_roots = [{ path = "$HOME/Fotos", name = "Bilder" }]
TOML

click_on() {
  local at
  at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "$1" "$2") || { fail "no $1 '$2' on the screen"; return 1; }
  xdotool mousemove $at click 1
}
pin_states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "Beim Öffnen anheften" 2>/dev/null; }
pin_is() {
  local states
  states=$(pin_states) || return 1
  if [ "$1" = on ]; then grep -qw checked <<<"$states"; else ! grep -qw checked <<<"$states"; fi
}
settings_shown() { xdotool search --onlyvisible --name '^Einstellungen$' >/dev/null 2>&1; }
settings_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$sw" ]; }

start_settings_window
focus_settings
click_on "page tab" "Öffnen und Schließen"
wait_until pin_is off || fail "the main menu's pin switch shows: $(pin_states)"
click_on "combo box" "Einstellungen für"
click_on "list item" "Bilder"
click_on "check box" "Beim Öffnen anheften"
wait_until config_value_is other_roots.0.settings.pin_on_open True \
  || fail "the switch for Bilder did not reach its own settings: $(cat "$config")"
config_value_is pin_on_open True && fail "the switch for Bilder changed the main menu's too"
wait_until pin_is on || fail "the switch for Bilder does not show on: $(pin_states)"

# Asked for again: the request that raises the window is handled in the turn it comes back.
xdotool windowminimize "$sw"
wait_until sh -c '! xdotool search --onlyvisible --name "^Einstellungen$" >/dev/null 2>&1' \
  || fail "the settings window did not go"
second_start --settings
wait_until settings_shown || fail "the settings window asked for again did not come back"
wait_until settings_focused || fail "the settings window asked for again has no focus"
pin_is on || fail "the window asked for again no longer edits Bilder: the pin switch shows $(pin_states)"

kill -TERM "$pid"
wait_for_end
report
