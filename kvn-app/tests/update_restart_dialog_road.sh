#!/usr/bin/env bash
# An installed update restarts the program once no window is open, but not under a link
# dialog left open after its menu closed: the restart waits while the dialog holds the address
# and the name the user typed, the link is saved when the user answers, and the restart
# follows.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xclip openssl curl tar objcopy
own_display update-restart-dialog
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

runs() { kill -0 "$1" 2>/dev/null; }
restarting() { grep -q '^Beendet: Neustart$' "$log"; }
saved="$HOME/Menü/Mein Titel.url"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
first=$pid
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
offer_text "$site/handbuch"
press ctrl+v
wait_until dialog_shown || { fail "Ctrl+V of an address opened no link dialog"; report; }
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
xdotool type --delay 40 "Mein Titel"
wait_until reads text Name "Mein Titel" || fail "the typed name is not in the dialog"
# Escape in the menu closes it; the dialog stays with its link.
focus_menu
press Escape
wait_menu hidden || report
dialog_shown || { fail "the link dialog closed with the menu"; report; }

second_start --settings
wait_settings_window
press_control "page tab" "Erweitert"
press_control "push button" "Nach Updates suchen"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' || report
close_settings

# The restart is asked for every 30 s: the open dialog keeps it waiting.
holds_for 40 runs "$first" || fail "the program ended for the update while the link dialog held a link"
restarting && { fail "the restart came with the link dialog open"; report; }
dialog_shown || fail "the link dialog is gone"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until test -f "$saved" || fail "Return saved no link under the typed name: $(ls "$HOME/Menü" | tr '\n' ' ')"
[ "$(url_of "$saved")" = "$site/handbuch" ] || fail "the saved link holds $(url_of "$saved")"
pid=$first
wait_seconds=90 wait_until restarting || fail "no restart once the link dialog was answered"
wait_for_end
report
