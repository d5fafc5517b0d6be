#!/usr/bin/env bash
# A policy the administrator makes while the program runs pins search_bar_position: the search
# button's part menu no longer opens, so "Unten" cannot write the setting into config.toml;
# once the policy is gone the menu opens again, without a change of config.toml. The test lays
# its own policy folder into a private mount namespace (policy_namespace.sh), empty at start.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_folder "$exe"

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -d /etc/korvelin ] && [ ! -e /etc/korvelin/policy.toml ] || { fail "the policy folder is not in place"; report; }
own_display policy-made
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
start_with_menu

part_menu() { read_out | grep -q '^check box	Unten'; }
no_part_menu() { ! part_menu; }
search=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" Suche) || fail "no search button"

printf 'search_bar_position = "top"\n' >/etc/korvelin/policy.toml
wait_for_log '^Richtlinie geändert'
xdotool mousemove $search click 3
if ! holds_for 3 no_part_menu; then
  fail "the search button's part menu opens although the policy made meanwhile pins search_bar_position"
  read -r ux uy < <(/usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" Unten)
  xdotool mousemove "$ux" "$uy" click 1
  wait_seconds=5 wait_until config_setting_is search_bar_position bottom &&
    fail "\"Unten\" wrote search_bar_position = bottom into config.toml against the policy"
fi
need_menu "after the right click"

changes=$(grep -c '^Richtlinie geändert' "$log")
rm /etc/korvelin/policy.toml
wait_for_count '^Richtlinie geändert' $((changes + 1))
xdotool mousemove $search click 3
wait_until part_menu || fail "a right click on the search button offers nothing once the policy is gone"

kill -TERM "$pid"
wait_for_end
report
