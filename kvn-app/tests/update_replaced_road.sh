#!/usr/bin/env bash
# The program file replaced from outside by a newer version while the program runs, as a
# package upgrade or an unpacked download does: the running program's check installs no older
# release over it, and still one newer than the version now in place.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
own_display update-replaced
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

release 3.3.1 "$program_stand_in"
publish "$(line "$digest" 3.3.1)"

install_program
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menü" >"$config"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
check_says() {
  press_control "push button" "Nach Updates suchen"
  wait_until reads label "$1" || fail "the check does not say \"$1\": $(read_out | cut -f2- | grep -E "Version|Update")"
}

start_settings_window
press_control "page tab" "Erweitert"
# Version 3.4.0 comes in beside the running program, under the program file's name.
upgraded="$work/upgraded"
printf '#!/bin/sh\n# Korvelin-Version=3.4.0;\nexit 0\n' >"$upgraded"
chmod 755 "$upgraded"
cp "$upgraded" "$work/bin/.korvelin.new-package"
mv "$work/bin/.korvelin.new-package" "$work/bin/korvelin"

check_says "Version 3.2.8 ist aktuell"
cmp -s "$upgraded" "$work/bin/korvelin" || fail "the check replaced the newer program file put there from outside"
grep -F 'Update 3.3.1 bereit' "$log" && fail "3.3.1 was installed over 3.4.0"

release 3.5.0 "$program_stand_in"
publish "$(line "$digest" 3.5.0)"
check_says "Version 3.5.0 ist geladen: Korvelin startet neu, sobald die Einstellungen geschlossen sind"
cmp -s "$upgraded" "$work/bin/korvelin.old" || fail "3.4.0 is not kept as the previous version"

kill -TERM "$pid"
wait_for_end
report
