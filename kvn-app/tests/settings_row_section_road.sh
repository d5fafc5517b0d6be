#!/usr/bin/env bash
# "--settings --page 7 --row other_roots|folder_filter|entry_override": the settings window
# opens on the rules of the menu's folder at that key's section (the Names section with the
# folder's first own name chosen), read through AT-SPI (settings_row_section.py).
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-row-section
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

menu="$HOME/Menü"
mkdir -p "$menu"
for name in Beleg.pdf Quittung.pdf; do : >"$menu/$name"; done
cat >"$config" <<TOML
language = "de"
root = "$menu"
auto_update = false

[[folder_filter]]
path = "$menu"
show = "*.pdf"

[[entry_override]]
path = "$menu/Beleg.pdf"
name = "Rechnungsbeleg"
TOML
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"

# The row key; the rules tab it is to show (Menu, Content, Appearance, Names); a text only it shows.
for case in "folder_filter 1" "entry_override 3 Anzeige von „Beleg.pdf“" "other_roots 0"; do
  read -r row tab shown <<<"$case"
  start_program --settings --page 7 --row "$row"
  wait_for_log "$all_stages" || report
  /usr/bin/python3 "$here/settings_row_section.py" "$config" "$exe" "$tab" ${shown:+"$shown"} >"$work/section.log" 2>&1 \
    || fail "with --row $row: $(cat "$work/section.log")"
  kill -TERM "$pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "exit status $status"
done
report
