#!/usr/bin/env bash
# A folder whose name holds a set variable ("Kasse $USER") given rules from the menu: "Als
# eigenes Menü …" on its row, then on the Folder rules page, where its items' own names list
# it, its separate-menu switch and a file type filter. config.toml would read each stored
# folder back as another one ("Kasse anna"), which would get the menu or the rule. Each is
# refused and logged, config.toml gains no menu and no rule, and the switch stays off.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display rules-folder-variable
window_manager
own_session_bus
own_accessibility_bus

export USER=anna
menu="$HOME/Menü"
odd="$menu/Kasse \$USER"
mkdir -p "$odd" "$menu/Kasse anna"
: >"$odd/Beleg.txt"
cat >"$config" <<EOF
root = "$menu"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000

[[entry_override]]
path = "$odd/Beleg.txt"
name = "Erster Beleg"
EOF
refusals() { log_count '^Pfad nicht übernommen, sein Name würde als Variable gelesen: .*/Kasse \$USER$'; }
refusals_are() { [ "$(refusals)" -ge "$1" ]; }
stored() { grep -c "^\[\[$1\]\]" "$config"; }
separate() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "Als eigenes Menü" 2>/dev/null; }
switch_off() { local shown; shown=$(separate) && ! grep -qw checked <<<"$shown"; }

start_with_menu
shown_name=$(rows | tr '|' '\n' | grep -m1 -F 'Kasse $USER')
[ -n "$shown_name" ] || { fail "the menu shows no row of the folder: $(rows)"; report; }
read -r fx fy < <(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "$shown_name")
xdotool mousemove "$fx" "$fy" click 3
click_on "menu item" "Als eigenes Menü …"
wait_settings_window
wait_until refusals_are 1 || fail "the separate menu asked from the menu was not refused: $(grep -A1 '^\[\[other_roots' "$config")"
[ "$(stored other_roots)" = 0 ] || fail "config.toml holds a menu it reads as another folder's"
xdotool key --window "$win" Escape Escape
wait_menu hidden

# The folder's row, listed for its item's own name.
click_on "list item" "Kasse \$USER" || report
wait_until separate >/dev/null || fail "no separate-menu switch for the folder"
/usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "Als eigenes Menü" toggle
wait_until refusals_are 2 || fail "the switch's menu was not refused"
[ "$(stored other_roots)" = 0 ] || fail "the switch stored a menu read as another folder's"
wait_until switch_off || fail "the switch shows a menu that was not stored: $(separate)"

click_on "radio button" "Inhalt" || report
click_on "text" "Dateitypen" || report
xdotool type --delay 40 '*.txt'
xdotool key Return
wait_until refusals_are 3 || fail "the file type filter was not refused"
[ "$(stored folder_filter)" = 0 ] || fail "config.toml holds a rule read as another folder's: $(grep -A1 '^\[\[folder_filter' "$config")"

kill -TERM "$pid"
wait_for_end
report
