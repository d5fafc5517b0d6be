#!/usr/bin/env bash
# The administrator's policy pins the menu's style: the start does not ask whether the menu
# should look like version 1, which "Wie Version 1" could not change, though version-1
# settings are on the computer and the look is still unasked. The question stays unanswered
# in position.toml, for a time without the pin.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'menu_style = "cards"\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/v1_support.sh"
need_tools Xvfb openbox xdotool xwininfo
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display v1-look-pinned
window_manager --config-file /dev/null
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
export LANGUAGE=de
places="$XDG_CONFIG_HOME/korvelin/position.toml"

mkdir -p "$HOME/Dropbox/Apps/Korvelin" "$HOME/Menü"
v1_settings_file "$HOME/Dropbox/Apps/Korvelin/user.config" 'PathDirectory=D:\Dropbox\Menü'
printf 'v1_offer = false\n' >"$places"
printf 'language = "de"\nroot = "%s"\n' "$HOME/Menü" >"$config"

shown_windows() {
  local id
  for id in $(xdotool search --name '^Korvelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done | wc -l
}

start_program
wait_for_log "$all_stages"
grep -q '^Richtlinie: .*(menu_style)$' "$log" || fail "the policy was not read: $(grep '^Richtlinie' "$log")"
# Once a search has ended, a second start's request opens the menu; the UI thread takes it
# after the search's step, so a look question would already be shown: the menu is then the
# only window.
wait_until sh -c "! grep -qx v1-search /proc/$pid/task/*/comm 2>/dev/null" || fail "the search did not end"
second_start
wait_menu shown "after the start" || report
[ "$(shown_windows)" -eq 1 ] ||
  fail "the look question is asked although the policy pins the menu's style ($(shown_windows) windows)"
grep -qx 'v1_look_done = true' "$places" && fail "the unasked question was settled: $(cat "$places")"
second_start --task quit
wait_for_end
report
