#!/usr/bin/env bash
# A wrong command line is refused before anything starts: a clear message on standard error,
# exit status 2, no log, no settings file, no marker.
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

check_refused 'Unbekannter Schalter: "--bogus"' --bogus
check_refused 'Unerwartetes Argument: "extra"' --settings extra
check_refused '--config braucht einen Wert' --config
check_refused '--key-gap: "soon" ist keine Zahl' --keys Down --key-gap soon
check_refused '--task: unbekannte Anfrage "menu:+1"' --task menu:+1

[ ! -e "$log" ] || fail "a refused start wrote a log"
[ ! -e "$config" ] || fail "a refused start created config.toml"
[ -z "$(ls -A "$XDG_CONFIG_HOME/korvelin")" ] || fail "a refused start wrote into the settings folder"
report
