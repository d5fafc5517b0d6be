#!/usr/bin/env bash
# F2 on an entry whose name is not UTF-8: the rename field shows the name readable (U+FFFD for
# each bad byte), its hidden extension kept aside. Escape and an unchanged field leave the file
# as it is, never renamed to the readable form (a rename of another entry afterwards shows that
# the file actions have run); a name typed anew renames it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-bad-name
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
bad=$'\xff\xfe'
printf 'x\n' >"$m/$bad.txt"
printf 'x\n' >"$m/Anton.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = true\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
# The edit fields a screen reader finds, beside the search input (which reads "Suche: …").
edit_fields() { read_out | awk -F'\t' '$1=="text" && $2 !~ /^Suche/ && $2 != "" {print $2}'; }
names() { ls -b "$m" | tr '\n' ' '; }
left_as_it_was() { ls "$m/$bad.txt" >/dev/null 2>&1 && [ "$(ls "$m" | wc -l)" -eq 2 ]; }
rename_field_shows() {
  wait_until prints edit_fields || { fail "F2 on a name that is not UTF-8 showed no rename field"; return 1; }
  [ "$(edit_fields)" = "��" ] || fail "the rename field shows '$(edit_fields)', not the readable name"
}

xdotool key Down Down
wait_until row_selected "��" || fail "Down did not select the entry: $(read_out)"
xdotool key F2
rename_field_shows
xdotool key Escape
wait_until prints_nothing edit_fields || fail "Escape did not end the rename"
left_as_it_was || fail "Escape changed the name: $(names)"

xdotool key F2
rename_field_shows
xdotool key Return
wait_until prints_nothing edit_fields || fail "Return did not end the rename"
xdotool key Up
wait_until row_selected Anton || fail "Up did not select Anton"
xdotool key F2
wait_until prints edit_fields || fail "F2 on Anton showed no rename field"
xdotool type --delay 60 Berta
xdotool key Return
wait_until test -e "$m/Berta.txt" || fail "Anton.txt was not renamed: $(names)"
left_as_it_was || fail "the unchanged field renamed the file: $(names)"

xdotool key Down
wait_until row_selected "��" || fail "Down did not select the entry again: $(read_out)"

xdotool key F2
rename_field_shows
xdotool type --delay 60 Neu
xdotool key Return
wait_until test -e "$m/Neu.txt" || fail "the typed name did not rename the file: $(names)"
[ "$(names)" = 'Berta.txt Neu.txt ' ] || fail "the folder holds $(names) after the rename"

kill -TERM "$pid"
wait_for_end
report
