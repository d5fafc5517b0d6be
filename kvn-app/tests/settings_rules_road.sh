#!/usr/bin/env bash
# The Folder rules page with the real program under a window manager, driven through AT-SPI
# (settings_rules.py): a sub-folder of the menu folder added by the list's button (the
# file-chooser portal stand-in answers it), made a separate menu with a name and a shortcut,
# all read back from config.toml with tomllib. Started again, the program opens that menu by
# its shortcut with the folder's entries. Renamed in the main menu (F2), the folder keeps its
# separate menu: config.toml names the new path with the same name and shortcut.
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
need_pyatspi
own_display settings-rules
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu="$HOME/Menü"
mkdir -p "$menu/Rechnungen"
: >"$menu/Haupt.txt"
: >"$menu/Rechnungen/Beleg.txt"
: >"$menu/Rechnungen/Quittung.txt"
printf 'language = "de"\nroot = "%s"\nhotkey = "control+KeyQ"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' \
  "$menu" >"$config"
portal_answers "$menu/Rechnungen"
start_portal_stand_in || report

start_program --settings
wait_for_log "$all_stages"
/usr/bin/python3 "$here/settings_rules.py" "$config" "$exe" editor "$menu" >"$work/editor.log" 2>&1 \
  || fail "the rules editor: $(cat "$work/editor.log")"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"

# The shortcut of a separate menu is taken at a start.
mv "$log" "$log.first"
start_program
wait_for_log "$all_stages"
/usr/bin/python3 "$here/settings_rules.py" "$config" "$exe" menus "$menu" >"$work/menus.log" 2>&1 \
  || fail "the separate menu and the rename: $(cat "$work/menus.log")"
[ -d "$menu/Archiv" ] && [ ! -e "$menu/Rechnungen" ] || fail "the folder was not renamed: $(ls "$menu" | tr '\n' ' ')"
kill -TERM "$pid"
wait_for_end
report
