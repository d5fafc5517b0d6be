#!/usr/bin/env bash
# Updates set to "notify" with pre-releases still switched on from an earlier "install by
# itself": the settings page hides that switch and its install button takes no pre-release, so
# the hourly check tells of the newest stable release only, in the menu and on the settings
# page, and that button installs the very version told.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
own_display update-notify
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

release 3.3.1 "$program_stand_in"
publish "$(line "$digest" 3.3.1)"
release 3.4.0 "$program_stand_in" "$beta_feed"
publish "$(line "$digest" 3.4.0)" "$beta_feed"

install_program
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nauto_update = "notify"\nbeta_updates = true\n' \
  "$HOME/Menü" >"$config"
told="$XDG_CONFIG_HOME/korvelin/gemeldet.txt"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
# The first check comes a minute after the start.
wait_seconds=180 wait_until test -s "$told" || { fail "no newer version was told"; report; }
[ "$(cat "$told")" = "3.3.1" ] || fail "the check told of $(cat "$told"), not of the stable 3.3.1"
second_start
wait_menu shown || report
# Every text read out is kept: the notice goes after a while.
told_in_menu() { read_out | cut -f2 | tee -a "$work/read" | grep -qxF "Version 3.3.1 verfügbar"; }
wait_until told_in_menu || fail "the menu does not tell of 3.3.1: $(grep -F verfügbar "$work/read" | sort -u)"
focus_menu
xdotool key Escape
wait_menu hidden

second_start --settings
wait_until reads "page tab" "Erweitert" || { fail "the settings window is not read out"; report; }
press_control "page tab" "Erweitert"
wait_until reads label "Version 3.3.1 verfügbar" ||
  fail "the settings page does not offer 3.3.1: $(read_out | cut -f2 | grep -F verfügbar)"
press_control "push button" "Jetzt installieren"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$'
grep -q '^Update 3\.4\.0' "$log" && fail "the pre-release was installed"

kill -TERM "$pid"
wait_for_end
report
