#!/usr/bin/env bash
# The rules editor's sections with the real program under a window manager, driven through
# AT-SPI and xdotool (settings_rule_sections.py): the menu's "As a separate menu" action on a
# folder opens the settings on that folder's rules; there a file-type filter, the reset of the
# folder's custom order (kept in the menu folder's order file) and an item's own name (the item
# chosen through the file-chooser portal stand-in) each change the live menu and config.toml,
# read back with tomllib.
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
need_pyatspi
own_display settings-rule-sections
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu="$HOME/Menü"
mkdir -p "$menu/Rechnungen"
: >"$menu/Haupt.txt"
for name in Beleg.pdf Quittung.pdf Zettel.txt; do : >"$menu/Rechnungen/$name"; done
# The folder's entries arranged by dragging once: the text first.
printf 'Rechnungen = ["Zettel.txt", "Quittung.pdf", "Beleg.pdf"]\n' >"$menu/.kvn-reihenfolge.toml"
printf 'language = "de"\nroot = "%s"\nhotkey = "control+KeyQ"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\norder_in_menu_folder = true\n' \
  "$menu" >"$config"
portal_answers "$menu/Rechnungen/Beleg.pdf"
start_portal_stand_in || report

start_program
wait_for_log "$all_stages"
/usr/bin/python3 "$here/settings_rule_sections.py" "$config" "$exe" "$menu" >"$work/sections.log" 2>&1 \
  || fail "the rule sections: $(cat "$work/sections.log")"
grep -q 'Rechnungen' "$menu/.kvn-reihenfolge.toml" && fail "the reset left the order: $(cat "$menu/.kvn-reihenfolge.toml")"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
