#!/usr/bin/env bash
# config.toml damaged by hand while the program runs: a change in the settings window goes
# into the file only once the user's bytes are copied aside, and keeps their valid edit; a
# damaged or deleted file is told in the log, and the settings in force stay. A start that
# repairs the file tells it in the log file.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon
own_display config-damage
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

copy="$XDG_CONFIG_HOME/korvelin/config.toml.fehlerhaft"
mkdir -p "$work/menu"
printf 'x\n' >"$work/menu/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nsize_percent = 120\n# mein Kommentar\n' \
  "$work/menu" >"$config"
states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "$1" 2>/dev/null; }

start_settings_window
tray="Symbol im Infobereich anzeigen"
wait_until prints states "$tray" || fail "no check box: $tray"
before=$(states "$tray")
# The user's edit: a valid change, and a line half typed.
sed -i 's/^size_percent = .*/size_percent = 150/' "$config"
printf 'root_name = "Mein Menü\n' >>"$config"
cp "$config" "$work/damaged"
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "check box" "$tray" || fail "could not press: $tray"
changed() { [ "$(states "$tray")" != "$before" ]; }
wait_until changed || fail "the check box did not change"
wait_until config_setting_is show_tray_icon false || fail "the window's change did not reach config.toml"
cmp -s "$copy" "$work/damaged" || fail "the settings window wrote over the damaged config.toml without a copy"
config_setting_is size_percent 150 || fail "the user's valid edit is gone: size_percent $(config_setting size_percent)"
grep -qF ", Kopie in $copy; nicht übernommen: " "$log" \
  || fail "the log does not name the damage and its copy"
read_out | grep -q 'nicht gespeichert' && fail "the window says it did not save: $(read_out | grep 'nicht gespeichert')"

# Damaged from outside while the program runs: told once, not at every change of the damaged
# file; the settings in force stay. A deleted file likewise.
kept='; die Einstellungen bleiben, wie sie waren$'
printf 'kaputt = \n' >>"$config"
wait_for_log "nicht übernommen$kept"
taken=$(grep -c '^config.toml geändert' "$log")
printf '# noch kaputt\n' >>"$config"
sed -i '/^kaputt = $/d' "$config"
wait_for_count '^config.toml geändert' $((taken + 1))
[ "$(grep -c "nicht übernommen$kept" "$log")" -eq 1 ] || fail "one damage told more than once: $(grep -c "nicht übernommen$kept" "$log")"
rm "$config"
wait_for_log "^config.toml gelöscht$kept"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"

# A start that repairs config.toml says so in Korvelin.log, not only on standard error.
mv "$log" "$log.first"
printf 'root = "%s"\nlanguage = "de"\nsize_percent = 120\nkaputt = \n' "$work/menu" >"$config"
start_program
wait_for_log "$all_stages"
grep -qF ", Kopie in $copy; nicht übernommen: " "$log" || fail "the start's repair of config.toml is not in Korvelin.log"
kill -TERM "$pid"
wait_for_end
report
