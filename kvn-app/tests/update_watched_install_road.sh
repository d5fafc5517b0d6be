#!/usr/bin/env bash
# An update installed during the watched first run of the previous update puts the version it
# replaced under korvelin.old; the removal that run scheduled for the version before must not
# take it, or the restart into the new update starts without a watcher.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl tar objcopy
own_display update-watched-install
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

version=$(grep -aoE -m1 'Korvelin-Version=[0-9][0-9.]*;' "$exe" | head -n1 | tr -d ';' | cut -d= -f2)
[ -n "$version" ] || { fail "no version in the program"; report; }
release 3.3.1 "$program_stand_in"
publish "$(line "$digest" 3.3.1)"

bin="$work/bin"
mkdir -p "$bin" "$HOME/Menü"
program="$bin/korvelin"
place_program "$exe" "$program"
exe="$program"
# The version before, as the updater recorded it.
printf 'vorige Version\n' >"$bin/korvelin.old"
record="$XDG_CONFIG_HOME/korvelin/update-ordner.txt"
mkdir -p "${record%/*}"
printf '%s\n' "$bin/korvelin.new" "$bin/korvelin.update" "$bin/korvelin.old" >"$record"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nauto_update = false\n' "$HOME/Menü" >"$config"


watched_start=$SECONDS
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" --update-watch="$version" "$program" 2>"$work/stderr.watch" &
started_pids+=("$!")
wait_for_restarted ""
[ -n "$restarted" ] || { fail "the watcher started no new version"; report; }
pid=$restarted
wait_for_log "$all_stages"
second_start --settings
wait_settings_window
press_control "page tab" "Erweitert"
press_control "push button" "Nach Updates suchen"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' || report
cmp -s "$bin/korvelin.old" "$program" 2>/dev/null && fail "the update did not swap the program"
replaced=$(stat -c %i "$bin/korvelin.old")
still_replaced() { [ "$(stat -c %i "$bin/korvelin.old" 2>/dev/null)" = "$replaced" ]; }

# The open window holds the restart back past the watched run's delayed removal.
holds_for $((watched_start + 140 - SECONDS)) still_replaced ||
  fail "the version this run replaced was removed while the restart waited"
close_settings
first=$pid
wait_until processes_gone "$first" || fail "the program did not restart"
grep -F 'Update-Wächter startet nicht' "$log" && fail "the restart ran without a watcher"
report
