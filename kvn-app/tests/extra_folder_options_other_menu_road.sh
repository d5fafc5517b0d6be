#!/usr/bin/env bash
# An additional folder's options belong to the main menu. Chosen under "Einstellungen für" while
# the folder is selected, another menu keeps the options shown but dimmed; a screen reader's
# toggle there stores nothing, so the switch must not show it either, here nor back on the main
# menu. There the same toggle is stored.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display extra-options-other-menu
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü" "$HOME/Extra/Sub" "$HOME/Eigen"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nextra_paths = [{ path = "%s" }]\nother_roots = [{ path = "%s", name = "Eigen" }]\n' \
  "$HOME/Menü" "$HOME/Extra" "$HOME/Eigen" >"$config"
start_settings_window
focus_settings

sub="Unterordner einbeziehen"
states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "$sub" 2>/dev/null; }
unchecked() { local shown; shown=$(states) && [ -n "$shown" ] && ! grep -qw checked <<<"$shown"; }
checked() { states | grep -qw checked; }
toggle() { /usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "$sub" toggle; }
click_on() {
  local at
  at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "$1" "$2") || { fail "no $1 '$2' on the screen"; return 1; }
  xdotool mousemove $at click 1
}
choose_menu() {
  click_on "combo box" "Einstellungen für"
  click_on "list item" "$1"
}

click_on "page tab" "Ordner"
click_on "list item" "Extra"
wait_until prints states || { fail "the options of the additional folder do not show"; report; }
cp "$config" "$work/config.before"

choose_menu Eigen
wait_until sh -c "/usr/bin/python3 '$tests/atspi_texts.py' Korvelin 2>/dev/null | grep -qF 'Diese Seite gilt für alle Menüs'" \
  || fail "the page does not say that it applies to all menus"
toggle
unchecked || fail "the toggle shows on while editing another menu, which stored nothing: $(states)"
cmp -s "$config" "$work/config.before" || fail "config.toml was written: $(cat "$config")"

choose_menu Hauptmenü
wait_until prints states || fail "the options are gone on the main menu"
unchecked || fail "back on the main menu the switch shows a change that was never stored: $(states)"

toggle
wait_until checked || fail "the main menu's toggle did not take: $(states)"
wait_until grep -q 'recursive = true' "$config" || fail "the main menu's change was not stored: $(cat "$config")"

kill -TERM "$pid"
wait_for_end
report
