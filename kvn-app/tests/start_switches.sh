#!/usr/bin/env bash
# A known switch without its value, or with a value that does not read, is refused before
# anything starts: a clear message on standard error, exit status 2, no log, no settings file,
# no marker. Arguments the program does not know are ignored and named in the log.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"

check_refused() {
  local expected="$1"
  shift
  local status=0
  "$exe" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "$*: exit status $status"
  [ "$(cat "$work/err")" = "korvelin: $expected" ] || fail "$*: stderr was: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$*: wrote to standard output"
}

check_refused '--config braucht einen Wert' --config
check_refused '--key-gap: "soon" ist keine Zahl' --keys Down --key-gap soon
check_refused '--task: unbekannte Anfrage "menu:+1"' --task menu:+1

[ ! -e "$log" ] || fail "a refused start wrote a log"
[ ! -e "$config" ] || fail "a refused start created config.toml"
[ -z "$(ls -A "$XDG_CONFIG_HOME/korvelin")" ] || fail "a refused start wrote into the settings folder"

# Unknown arguments: the program starts all the same and names them; a second start with one
# hands its request over as usual.
need_tools Xvfb xdotool
own_display switches
start_program --bogus 300 --open
wait_for_log "$all_stages"
wait_for_log '^Unbekannter Schalter ignoriert: "--bogus"$'
wait_for_log '^Argument ignoriert: "300"$'
wait_menu shown "--open after an unknown switch"
first=$pid
start_program --verbose
wait_for_end
[ "$status" -eq 0 ] || fail "a second start with an unknown switch ended with $status"
grep -qx 'Unbekannter Schalter ignoriert: "--verbose"' "$work/stderr.run" ||
  fail "the second start did not name its unknown switch: $(cat "$work/stderr.run")"
pid=$first
kill -0 "$pid" 2>/dev/null || fail "the first start ended"
kill -TERM "$pid"
wait_for_end
report
