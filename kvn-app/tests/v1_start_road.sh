#!/usr/bin/env bash
# The start's version-1 search with no version-1 settings anywhere: the first start and the one
# after it show no import window (nothing to offer, so none is built) and keep the offer; once
# a settings file lies in the home's Dropbox folder, the next start offers it.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/v1_support.sh"
need_tools Xvfb openbox xdotool
own_display v1-start
window_manager --config-file /dev/null
# No session bus: nothing answers for a portal or a tray.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
places="$XDG_CONFIG_HOME/korvelin/position.toml"
mkdir -p "$HOME/Dropbox/Apps/Korvelin"

shown_windows() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | wc -l; }

# One start with nothing to find: once the search has ended, a second start's request opens the
# menu. The UI thread takes that request after the search's step, so an import window would
# have been shown before the menu: the menu is then the only window.
start_without_offer() {
  local starts="$1"
  start_program
  wait_for_count "$all_stages" "$starts"
  wait_until sh -c "! grep -qx v1-search /proc/$pid/task/*/comm 2>/dev/null" || fail "the search did not end ($2)"
  second_start
  wait_menu shown "$2" || report
  [ "$(shown_windows)" -eq 1 ] || fail "$(shown_windows) windows at the $2, the menu and an import window with nothing to import"
  grep -q '^v1-Fenster' "$log" && fail "the import window was built at the $2: $(grep '^v1-Fenster' "$log")"
  grep -qx 'v1_offer = true' "$places" 2>/dev/null || fail "the offer does not stand after the $2: $(cat "$places" 2>/dev/null)"
  second_start --task quit
  wait_for_end
}

start_without_offer 1 "first start"
start_without_offer 2 "start after it"

# A settings file turns up: the offer that stood opens the window with it.
v1="$HOME/Dropbox/Apps/Korvelin/user.config"
v1_settings_file "$v1" 'PathDirectory=D:\Menü'
start_program
wait_for_log "v1-Einstellungen gefunden: $v1"
wait_until sh -c '[ "$(xdotool search --onlyvisible --name "^Korvelin$" 2>/dev/null | wc -l)" -ge 1 ]' ||
  fail "no import window once a settings file was there"
second_start --task quit
wait_for_end
report
