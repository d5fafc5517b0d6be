#!/usr/bin/env bash
# The desktop's text scale is read once a run: a change while the program runs leaves the open
# menu and the next opening as they were, and the next start takes the new scale. The program
# at 1.0 took the desktop's first change to 1.5 into the open menu (rows grown, icons not) but
# not the change back to 1.0, which waited for a restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_pyatspi
own_display text-scale-once
window_manager
own_session_bus
own_accessibility_bus
export XDG_CURRENT_DESKTOP=GNOME
scale_is() {
  printf '{"settings": {"org.gnome.desktop.interface text-scaling-factor": ["d", %s]}}\n' "$1" >"$portal_state"
}
reads() { grep -c text-scaling-factor "$portal_calls" 2>/dev/null || true; }
# The desktop's text scale changes as the portal announces it; back once the program read it.
desktop_scale() {
  local before
  before=$(reads)
  scale_is "$1"
  dbus-send --session --dest=org.freedesktop.portal.Desktop --type=method_call /org/freedesktop/portal/desktop \
    org.korvelin.Test.PortalMock.EmitSettingChanged string:org.gnome.desktop.interface string:text-scaling-factor
  wait_until sh -c "[ \$(grep -c text-scaling-factor '$portal_calls') -gt $before ]" ||
    fail "the program did not read the text scale after the change to $1"
}
row_height() { box "list item" a.txt | cut -d' ' -f4; }
row_height_is() { [ "$(row_height)" = "$1" ]; }

scale_is 1
start_portal_stand_in
mkdir -p "$HOME/Haupt/Ordner"
printf 'x\n' >"$HOME/Haupt/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$HOME/Haupt" >"$config"

start_with_menu
wait_until row_height_is 26 || fail "at text scale 1.0 no row of 26 px: $(row_height)"
desktop_scale 1.5
holds_for 2 row_height_is 26 || fail "the open menu changed with the desktop's text scale: rows $(row_height) px"
xdotool key Escape
wait_menu hidden
second_start
wait_menu shown || report
wait_until row_height_is 26 || fail "the next opening took the desktop's new text scale: rows $(row_height) px"
kill -TERM "$pid"
wait_for_end

start_with_menu
wait_until row_height_is 39 || fail "the next start did not take text scale 1.5: rows $(row_height) px"
desktop_scale 1
holds_for 2 row_height_is 39 || fail "the change back to 1.0 reached the open menu: rows $(row_height) px"
kill -TERM "$pid"
wait_for_end
report
