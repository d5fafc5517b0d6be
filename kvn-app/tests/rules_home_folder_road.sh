#!/usr/bin/env bash
# A folder whose rule config.toml names with "~" (as a user writes it by hand), opened on the
# Folder rules page by the menu's "As a separate menu" (rules_home_folder.py): the page lists it
# once, shows the patterns it already hides, and an edit there changes that rule, so the live
# menu keeps hiding what it hid and hides the new pattern too; the folder's custom order, kept
# in the menu folder's order file, belongs to the same row and is reset there.
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
need_pyatspi
own_display rules-home-folder
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu="$HOME/Menü"
mkdir -p "$menu/Rechnungen"
: >"$menu/Haupt.txt"
for name in Beleg.pdf Quittung.pdf Zettel.txt; do : >"$menu/Rechnungen/$name"; done
printf 'Rechnungen = ["Quittung.pdf", "Beleg.pdf", "Zettel.txt"]\n' >"$menu/.kvn-reihenfolge.toml"
cat >"$config" <<'TOML'
language = "de"
root = "~/Menü"
hotkey = "control+KeyQ"
close_on_focus_lost = false
close_delay_ms = 600000
order_in_menu_folder = true

[[folder_filter]]
path = "~/Menü/Rechnungen"
hide = ["Zettel.txt"]
TOML

start_program
wait_for_log "$all_stages"
/usr/bin/python3 "$here/rules_home_folder.py" "$config" "$exe" "$menu" >"$work/rules.log" 2>&1 \
  || fail "the rules of a folder written with ~: $(cat "$work/rules.log")"
grep -q 'Rechnungen' "$menu/.kvn-reihenfolge.toml" && fail "the reset left the order: $(cat "$menu/.kvn-reihenfolge.toml")"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
