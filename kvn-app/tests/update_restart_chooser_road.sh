#!/usr/bin/env bash
# An installed update restarts the program once no window is open, but not under the folder
# chooser that the notice of a missing menu folder opened after closing the menu: the restart
# waits until the user chose, and the chosen folder is written before it. The chooser is
# zenity here, as no portal answers; it stays open until the road lets it answer.
set -u
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo openssl curl tar objcopy dbus-daemon
need_pyatspi
own_display update-restart-chooser
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
serve_build_site
. "$tests/update_feed.sh"

release 3.3.1 "$program_stand_in"
publish "$(line "$digest" 3.3.1)"

install_program
chosen="$work/Gewählt"
mkdir -p "$chosen"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
touch "$work/chooser-open"
# It ends with the road's folder too, should the program have gone without it.
for _ in \$(seq 1 2400); do [ -e "$work/chooser-go" ] || [ ! -d "$work" ] && break; sleep 0.1; done
printf '%s\n' "$chosen"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\nauto_update = false\n' \
  "$work/fehlt" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"${config%/*}/position.toml"

runs() { kill -0 "$1" 2>/dev/null; }
restarting() { grep -q '^Beendet: Neustart$' "$log"; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
first=$pid
wait_for_log "$all_stages"
second_start --settings
wait_settings_window
press_control "page tab" "Erweitert"
press_control "push button" "Nach Updates suchen"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' || report
# The menu with its notice by the hot key, then the settings window closed: the update waits
# for the menu.
wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
xdotool mousemove 0 0 key ctrl+super+m
wait_menu shown "with the update ready" || report
close_settings
runs "$first" && ! restarting || { fail "the program restarted with the menu shown"; report; }
focus_menu
xdotool key --window "$win" --delay 60 F6 Return
wait_until test -e "$work/chooser-open" || { fail "the notice's button opened no folder chooser"; report; }

# The restart is asked for every 30 s: the open chooser keeps it waiting.
holds_for 40 runs "$first" || fail "the program ended for the update while the folder chooser was open"
restarting && { fail "the restart came with the folder chooser open"; report; }

touch "$work/chooser-go"
wait_until grep -qx "root = \"$chosen\"" "$config" || fail "the chosen folder was not written: $(cat "$config")"
pid=$first
wait_seconds=90 wait_until restarting || fail "no restart once the folder was chosen"
wait_for_end
report
