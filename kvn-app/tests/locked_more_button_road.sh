#!/usr/bin/env bash
# While the administrator's policy locks the settings (settings_locked), the app menu behind
# the header's "…" button offers no settings, so the button (its tooltip and the name a screen
# reader gets) does not promise them: it reads "Befehle zeigen", and so does the app menu's own
# name. Locked at the start, then the lock gone and made again while the program runs: each time
# the button's and the menu's names agree with what the menu offers. The test lays its own policy folder into a private mount namespace
# (policy_namespace.sh).
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_folder "$exe" 'settings_locked = true\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display locked-more-button
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"
start_with_menu '^Richtlinie: /etc/korvelin/policy\.toml \(settings_locked\)$'

buttons() { read_out | grep -e '^push button	Einstellungen und mehr' -e '^push button	Befehle zeigen'; }
app_menu_open() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vqx "$win"; }
app_menu_closed() { ! app_menu_open; }
menu_named() { read_out | grep '^popup menu	'; }
# The button's name and whether the app menu it opens offers the settings.
button_and_menu() {
  local name menu_name offered=no
  name=$(wait_until buttons | cut -f2)
  read -r bx by bw bh < <(box "push button" "$name")
  xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
  if wait_until app_menu_open; then
    read_out | grep -q '^menu item	Einstellungen …' && offered=yes
    menu_name=$(wait_until menu_named | cut -f2)
    [ "$menu_name" = "$name" ] || offered="$offered, the menu named \"$menu_name\""
    wait_popup_keys "the app menu of \"$name\"" app_menu_window
    xdotool key Escape
    wait_until app_menu_closed || offered="$offered, left open"
  else
    offered="no menu opened"
  fi
  echo "$name, settings offered: $offered"
}
agrees() {
  local seen
  seen=$(button_and_menu)
  case "$seen" in
    "Einstellungen und mehr, settings offered: yes" | "Befehle zeigen, settings offered: no") ;;
    *) fail "$1, the header's button and its app menu disagree: $seen" ;;
  esac
}

seen=$(button_and_menu)
[ "$seen" = "Befehle zeigen, settings offered: no" ] || fail "locked at the start, the header's button reads: $seen"

changes=$(grep -c '^Richtlinie geändert' "$log")
rm /etc/korvelin/policy.toml
wait_for_count '^Richtlinie geändert' $((changes + 1))
agrees "with the lock gone"

printf 'settings_locked = true\n' >/etc/korvelin/policy.toml
wait_for_count '^Richtlinie geändert' $((changes + 2))
agrees "locked again"
need_menu "after the changes of the policy"

kill -TERM "$pid"
wait_for_end
report
