#!/usr/bin/env bash
# A web link that cannot be written, end to end: the link hot key opens the dialog for the
# folder last chosen for links, that folder is removed from outside while the dialog is open,
# and Return closes the dialog as a save does; the menu then says the link was not made, read
# as a screen reader reads it, beside the log's reason.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xclip dbus-daemon dbus-send
. "$tests/link_support.sh"
own_display link-save-failed
window_manager
own_session_bus
own_accessibility_bus

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop/Lesen"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
start_link_site
cat >"$config" <<TOML
language = "de"
link_hotkey = "control+alt+KeyL"
close_on_focus_lost = false
close_delay_ms = 600000
TOML
printf 'link_recent = ["%s"]\n' "$desktop/Lesen" >"$XDG_CONFIG_HOME/korvelin/position.toml"

notice='„Artikel über Links“ ließ sich nicht anlegen'
notice_read() { read_out | cut -f2 | grep -qxF "$notice"; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_log '^Hotkey:        control\+alt\+KeyL$'

offer_text "$site/artikel"
xdotool key ctrl+alt+l
wait_menu shown "link hot key" || report
wait_until dialog_shown || fail "the link hot key opened no dialog"
wait_until reads text Name "Artikel über Links" || fail "the page's title is not proposed: $(read_out | grep -i name)"
wait_until reads text "" Lesen || fail "the dialog does not save into Lesen: $(read_out | grep -A1 combo)"
rm -r "$desktop/Lesen"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until dialog_hidden || fail "Return did not close the dialog"
wait_for_log "^Link konnte nicht gespeichert werden \($desktop/Lesen\): "
wait_until notice_read || fail "the menu does not say the link was not made: $(read_out | tr '\n' '|')"
[ -z "$(find "$desktop" -name '*.url')" ] || fail "a link was saved: $(find "$desktop" -name '*.url')"

# Once more with only blanks for a name (an empty field cannot be saved): the notice names the
# file the link would have been, "Link.url".
mkdir -p "$desktop/Lesen"
notice='„Link“ ließ sich nicht anlegen'
offer_text "$site/artikel"
xdotool key ctrl+alt+l
wait_until dialog_shown || fail "the link hot key opened no dialog the second time"
wait_until reads text Name "Artikel über Links" || fail "the page's title is not proposed again: $(read_out | grep -i name)"
wait_until reads text "" Lesen || fail "the dialog does not save into Lesen again: $(read_out | grep -A1 combo)"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press ctrl+a
xdotool type --delay 60 '   '
wait_until reads text Name '   ' || fail "the name field does not hold the blanks: $(read_out | grep -i name)"
rm -r "$desktop/Lesen"
press Return
wait_until dialog_hidden || fail "Return did not close the dialog the second time"
wait_until notice_read || fail "the menu does not name the link not made: $(read_out | tr '\n' '|')"

kill "$clip" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
