#!/usr/bin/env bash
# An installed update restarts the program once no window is open, but not under the
# version-1 import window: the restart waits while the window offers the found settings file,
# and follows once the user closed it.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/v1_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo openssl curl tar objcopy
own_display update-restart-v1
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

release 3.3.1 "$program_stand_in"
publish "$(line "$digest" 3.3.1)"

install_program
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nauto_update = false\n' "$HOME/Menü" >"$config"
# A version-1 settings file where the start looks for one, with the offer standing: the start
# opens the import window with it.
v1="$HOME/Dropbox/Apps/Korvelin/user.config"
mkdir -p "${v1%/*}"
v1_settings_file "$v1" 'PathDirectory=D:\Menü'
printf 'v1_offer = true\n' >"${config%/*}/position.toml"

runs() { kill -0 "$1" 2>/dev/null; }
restarting() { grep -q '^Beendet: Neustart$' "$log"; }
# The import window: the program's viewable window titled Korvelin that is 560 pixels wide.
import_shown() {
  local id
  for id in $(xdotool search --name '^Korvelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xwininfo -id "$id" | grep -q 'Width: 560$' && return 0
  done
  return 1
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
first=$pid
wait_for_log "$all_stages"
wait_for_log "v1-Einstellungen gefunden: $v1" || report
wait_until import_shown || { fail "no import window for the found settings file"; report; }

second_start --settings
wait_settings_window
press_control "page tab" "Erweitert"
press_control "push button" "Nach Updates suchen"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' || report
close_settings

# The restart is asked for every 30 s: the open import window keeps it waiting.
holds_for 40 runs "$first" || fail "the program ended for the update while the import window was open"
restarting && { fail "the restart came with the import window open"; report; }
import_shown || fail "the import window is gone"
# Escape closes it without an answer, as its close button does.
for id in $(xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null); do
  xwininfo -id "$id" | grep -q 'Width: 560$' && xdotool windowactivate --sync "$id" key Escape 2>/dev/null
done
wait_until eval '! import_shown' || fail "the import window did not close"
pid=$first
wait_seconds=90 wait_until restarting || fail "no restart once the import window was closed"
wait_for_end
report
