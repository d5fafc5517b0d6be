#!/usr/bin/env bash
# A folder whose name holds a line break, with the real program: opened with Right, its level's
# header shows the name on one line, as the row does, and so does the notice that names it
# (the first Delete's question). Read as a screen reader does, control characters written out.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display level-title-line
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
folder="$m/$(printf 'Neu\nOrdner')"
mkdir -p "$folder"
printf 'x\n' >"$folder/drin.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
escaped() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped 2>/dev/null; }
# The menu's list takes the active level's title as its name.
list_named() { escaped | grep -qxF -- "$(printf 'list\t%s\t' "$1")"; }
lists() { escaped | grep '^list	' | tr '\n' '|'; }
reads() { escaped | grep -qF -- "$1"; }

select_row "Neu Ordner"
press Right
wait_until row_selected drin.txt || fail "Right did not go into the folder"
# The list's name follows the active level at once, as a screen reader hears the step.
wait_until list_named "Neu Ordner" || fail "the opened level's title reads: $(lists)"

press Left
select_row "Neu Ordner"
press Delete
question="„Neu Ordner“ in den Papierkorb? Taste noch einmal drücken"
wait_until reads "in den Papierkorb? Taste noch einmal drücken" || fail "the first Delete asked nothing"
reads "$question" || fail "the first Delete's notice reads: $(escaped | grep -F Papierkorb | tr '\n' '|')"
[ -d "$folder" ] || fail "one Delete moved the folder"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
