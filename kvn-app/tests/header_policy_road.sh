#!/usr/bin/env bash
# The administrator's policy pins the menu's title (root_name), which keeps the menus of the
# header's parts closed; once the policy is gone, the running program takes the user's own
# header back (with the next change of config.toml, should the policy's folder not be watched yet), and a right click on the header's search button offers the
# search bar's places again. The program reads only the system's policy file; the test lays its
# own into a private mount namespace (an overlay on /etc) whose policy folder is one of the
# test's, so the policy can go while the program runs.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_folder "$exe" 'root_name = "Firma"\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display header-policy
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü/Projekte"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\ntransparency_percent = 0\n' "$HOME/Menü" >"$config"
start_with_menu '^Richtlinie: /etc/korvelin/policy\.toml \(root_name, title_mode\)$'

rm /etc/korvelin/policy.toml
edit_config_until_logged 's/^transparency_percent = .*/transparency_percent = %d/' '^(config.toml|Richtlinie) geändert, übernommen: .*root_name'
need_menu "after the change of config.toml"

part_menu() { read_out | grep -q '^check box	Unten'; }
search=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" Suche) || fail "no search button"
xdotool mousemove $search click 3
wait_until part_menu || fail "a right click on the search button offers nothing once the policy is gone"

kill -TERM "$pid"
wait_for_end
report
