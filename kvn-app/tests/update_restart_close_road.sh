#!/usr/bin/env bash
# An update the program's own check installs while the menu is open restarts the program as
# soon as the menu closes, not at the next of the tries half a minute apart.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xclip openssl curl tar objcopy
own_display update-restart-close
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

release 3.3.1 "$program_stand_in"
publish "$(line "$digest" 3.3.1)"

install_program
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nauto_update = true\n' "$HOME/Menü" >"$config"

runs() { kill -0 "$1" 2>/dev/null; }
restarting() { grep -q '^Beendet: Neustart$' "$log"; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
first=$pid
wait_for_log "$all_stages"
second_start
wait_menu shown || report
# The check a minute after the start finds the update and installs it under the open menu.
wait_seconds=180 wait_until grep -q '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' "$log" ||
  { fail "the check installed no update"; report; }
wait_menu shown "the menu closed for the update" || report

focus_menu
press Escape
wait_menu hidden || report
pid=$first
# Well under the half minute between the tries.
wait_seconds=10 wait_until restarting || fail "no restart within 10 s of the menu's close"
wait_for_end
report
