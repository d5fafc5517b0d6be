#!/usr/bin/env bash
# The tooltip of the header's "Einstellungen und mehr" button goes when a click opens the app
# menu, and one not shown yet by the time of the click does not come over the open app menu
# while the pointer rests on the button.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xprop dbus-daemon
own_display button-tooltip
own_session_bus
own_accessibility_bus
window_manager --config-file /dev/null

mkdir -p "$HOME/Menü/Alpha"
printf 'root = "%s"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nlanguage = "de"\n' "$HOME/Menü" >"$config"
app_menu_shown() { [ -n "$(app_menu_window)" ]; }
# Holds for 2 s, many times the tooltip's delay: no tooltip shows.
stays_without_tooltip() {
  local deadline=$((SECONDS + 2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    no_tooltip || return 1
    sleep 0.1
  done
}
start_with_menu
read -r bx by bw bh < <(wait_until box "push button" "Einstellungen und mehr") || { fail "no button 'Einstellungen und mehr'"; report; }
cx=$((bx + bw / 2)) cy=$((by + bh / 2))

# Resting on the button shows its tooltip; the click opening the app menu takes it away.
xdotool mousemove $((cx - 2)) "$cy"
sleep 0.1
xdotool mousemove "$cx" "$cy"
wait_until tooltip_window >/dev/null || { fail "resting on the button shows no tooltip"; report; }
xdotool click 1
wait_until app_menu_shown || { fail "the click opened no app menu"; report; }
wait_until no_tooltip || fail "the tooltip stays over the open app menu"
wait_popup_keys "the app menu" app_menu_window
xdotool key Escape
wait_until sh -c '! xdotool search --onlyvisible --name "^Korvelin$" | grep -vqx '"$win" || fail "the app menu did not close"

# Away and back, clicked at once: the pointer resting on the button afterwards brings no tooltip.
xdotool mousemove 0 0
wait_until no_tooltip || fail "the tooltip stays with the pointer away"
xdotool mousemove "$cx" "$cy" click 1
wait_until app_menu_shown || { fail "the second click opened no app menu"; report; }
stays_without_tooltip || fail "a tooltip came over the open app menu after the click"
report
