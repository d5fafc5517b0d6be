#!/usr/bin/env bash
# The administrator's policy pins the menu's width (width_max_percent): the menu's edges offer
# no resizing, and a double click on the side edge, which otherwise sets the size back to the
# defaults, leaves the user's own size settings in config.toml as they are. The program reads
# only the system's policy file; the test lays its own into a private mount namespace (an
# overlay on /etc), then maps back to its own user.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'width_max_percent = 120\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display size-policy
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'x\n' >"$HOME/Menü/Brief.txt"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\ntransparency_percent = 0\nwidth_max_percent = 150\nwidth_min_percent = 80\n' \
  "$HOME/Menü" >"$config"
start_with_menu '^Richtlinie: /etc/korvelin/policy\.toml \(width_max_percent\)$'

read -r wx wy ww wh < <(window_box "$win")
[ -n "${wh:-}" ] || { fail "no place of the menu"; report; }
xdotool mousemove $((wx + ww - 2)) $((wy + wh / 2)) click --repeat 2 --delay 80 1
# Once the row's menu, asked for after the double click, shows, the double click was handled.
read -r rx ry < <(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" Brief.txt)
[ -n "${ry:-}" ] || { fail "no row Brief.txt"; report; }
xdotool mousemove "$rx" "$ry" click 3
wait_until sh -c "/usr/bin/python3 '$tests/atspi_texts.py' Korvelin 2>/dev/null | grep -q '^menu item	Öffnen'" \
  || fail "the row's menu did not open"
wait_popup_keys "the row's menu"
xdotool key Escape
# An edit from outside is read after any save the double click queued.
edit_config_until_logged 's/^transparency_percent = .*/transparency_percent = %d/' '^config.toml geändert, übernommen: .*transparency_percent'
config_setting_is width_max_percent 150 && config_setting_is width_min_percent 80 ||
  fail "a double click on the menu's edge reset the user's own size: $(grep '^width_m' "$config" | tr '\n' ' ')"

kill -TERM "$pid"
wait_for_end
report
