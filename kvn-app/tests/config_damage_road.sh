#!/usr/bin/env bash
# config.toml damaged by hand while the program runs: a change in the settings window goes
# into the file only once the user's bytes are copied aside, and keeps their valid edit; a
# damaged or deleted file is told in the log, and the settings in force stay. A start that
# repairs the file tells it in the log file, one line for each damage, escaped; a second start
# that repairs it, in the running program's log file.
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
grep -q "^config.toml fehlerhaft (.*), Kopie in $copy; nicht übernommen: „root_name = " "$log" \
  || fail "the log does not name the damage and its copy on one line"
read_out | grep -q 'nicht gespeichert' && fail "the window says it did not save: $(read_out | grep 'nicht gespeichert')"

# Damaged from outside while the program runs: told once, not at every change of the damaged
# file; the settings in force stay. A deleted file likewise.
kept='; die Einstellungen bleiben, wie sie waren$'
printf 'kaputt = \n' >>"$config"
wait_for_log "^config.toml fehlerhaft \(.* column [0-9]+\), nicht übernommen$kept"
taken=$(grep -c '^config.toml geändert' "$log")
sed -i 's/^size_percent = 150$/size_percent = 160/' "$config"
sed -i '/^kaputt = $/d' "$config"
wait_for_count '^config.toml geändert' $((taken + 1))
[ "$(grep -c "nicht übernommen$kept" "$log")" -eq 1 ] || fail "one damage told more than once: $(grep -c "nicht übernommen$kept" "$log")"
rm "$config"
wait_for_log "^config.toml gelöscht$kept"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"

# A start that repairs config.toml says so in Korvelin.log, not only on standard error. The
# damage of it and of position.toml, a terminal's escape sequence, is told one line each, its
# control characters escaped.
mv "$log" "$log.first"
printf 'root = "%s"\nlanguage = "de"\nsize_percent = 120\n\033[2J\033]0;pwned\007kaputt = \n' "$work/menu" >"$config"
printf 'v1_offer = false\n\033]0;pwned\007menu = [\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
start_program
wait_for_log "$all_stages"
grep -qF ", Kopie in $copy; nicht übernommen: " "$log" || fail "the start's repair of config.toml is not in Korvelin.log"
grep -q '^position.toml fehlerhaft (.*); nicht übernommen: „\\u{1b}]0;pwned\\u{7}menu = \[“$' "$log" \
  || fail "position.toml's damage is not told on one line, escaped"
grep -qa $'[\033\007]' "$log" && fail "a control character from a damaged file reached the log: $(grep -a $'[\033\007]' "$log" | cat -v)"
grep -aq '^at line' "$log" && fail "a damage message is split over two log lines: $(grep -a -B1 '^at line' "$log" | cat -v)"

# A second start repairs a config.toml damaged while the program runs: the running program's
# Korvelin.log tells it, marked as the second start's, without a banner of its own; the routine
# hand-over line stays on the second start's standard error.
printf 'root = "%s"\nlanguage = "de"\nsize_percent = 1x0\n' "$work/menu" >"$config"
wait_for_log "^config.toml fehlerhaft \(.*\), nicht übernommen$kept"
second_start --open
grep -qF "läuft bereits" "$work/stderr.run" || fail "the second start did not hand over: $(cat "$work/stderr.run")"
grep -q "^Zweiter Start: config.toml fehlerhaft (.*), Kopie in $copy; nicht übernommen: „size_percent = 1x0“$" "$log" \
  || fail "Korvelin.log does not tell the second start's repair of config.toml"
[ "$(grep -c '^--- Korvelin ' "$log")" -eq 1 ] || fail "the second start wrote a banner: $(grep '^--- Korvelin ' "$log")"
grep -q 'läuft bereits' "$log" && fail "the hand-over line reached Korvelin.log"
kill -TERM "$pid"
wait_for_end
report
