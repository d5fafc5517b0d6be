#!/usr/bin/env bash
# Another language chosen in the settings window while a pinned menu offers to undo a move of
# five files to the trash: the offer follows the rest of the menu at once, in the new
# language's plural form and key name, and back again; its Ctrl+Z still brings the files back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display undo-offer-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$HOME/Haupt"
mkdir -p "$m"
for name in Eins Zwei Drei Vier Fünf; do printf 'x\n' >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\npin_on_open = true\n' \
  "$m" >"$config"
start_settings_window
second_start
wait_menu shown || report
focus_menu
reads() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 ~ /·/ {print $2}' | tr '\n' '|'; }
files() { find "$m" -mindepth 1 -printf '%P ' 2>/dev/null; }

xdotool key --window "$win" --delay 80 Home ctrl+a Delete Delete
wait_until test -z "$(files)" || fail "Delete twice did not move the five files to the trash: $(files)"
wait_until reads "5 Einträge liegen im Papierkorb · Rückgängig (Strg+Z)" || fail "no undo offer: $(labels)"

focus_settings
# Each language: the drop-down, the name chosen, the General tab and the offer.
while IFS=';' read -r combo language general offer; do
  choose_language "$combo" "$language" "$general"
  wait_until reads "$offer" || fail "in $language the undo offer does not read \"$offer\": $(labels)"
  menu_shown || fail "the menu closed in $language"
done <<'LANGUAGES'
Sprache;Polski;Ogólne;5 elementów jest w koszu · Cofnij (Ctrl+Z)
Język;Deutsch;Allgemein;5 Einträge liegen im Papierkorb · Rückgängig (Strg+Z)
LANGUAGES

focus_menu
xdotool key --window "$win" ctrl+z
wait_until test "$(files | wc -w)" -eq 5 || fail "Ctrl+Z did not bring the five files back: $(files)"

kill -TERM "$pid"
wait_for_end
report
