#!/usr/bin/env bash
# An installed update restarts the program once no window is open, but not in the middle of a
# copy: a paste from a drive that stops answering is under way when the settings window closes,
# and the restart waits until the copy has arrived whole instead of breaking it off.
set -u
# The drive is mounted where only this test sees it.
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
key="$2"
site="${3:-https://korvelin.example}"
signed_marker="${4:-korvelin update list}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xclip openssl curl tar objcopy
need_fuse
own_display update-restart-copy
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

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
restarting() { grep -q '^Beendet: Neustart$' "$log"; }

# Every look-up below the drive's top blocks while the file "dead" exists (two minutes from its
# mount at most).
drive="$work/Netz"
dead="$work/dead"
mkdir -p "$drive"
start_blocking_drive "$drive" "$dead" below Bericht.txt
touch "$dead"
printf 'copy\nfile://%s' "$drive/Bericht.txt" | xclip -quiet -selection clipboard -t x-special/gnome-copied-files -i \
  >/dev/null 2>&1 &
started_pids+=("$!")
wait_until clipboard_has x-special/gnome-copied-files || fail "xclip offers no files"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
first=$pid
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
xdotool key ctrl+v
wait_until reads label "Wird geladen …" || fail "the paste does not show that it is under way"
xdotool key Escape
wait_menu hidden
second_start --settings
wait_settings_window
press_control "page tab" "Erweitert"
press_control "push button" "Nach Updates suchen"
wait_for_log '^Update 3\.3\.1 bereit, Neustart sobald das Menü geschlossen ist\.$' || report
close_settings

# The restart is asked for every 30 s: the copy held back by the drive keeps it waiting.
holds_for 40 kill -0 "$first" || fail "the program ended while the copy was under way"
restarting && fail "the restart broke the copy off"
rm -f "$dead"
pid=$first
wait_seconds=90 wait_until restarting || fail "no restart once the copy was done"
[ "$(cat "$HOME/Menü/Bericht.txt" 2>/dev/null)" = "Inhalt von Bericht.txt" ] ||
  fail "the copy did not arrive whole: $(ls -la "$HOME/Menü")"
grep -F 'laufende Dateiaktion' "$log" && fail "the end broke off a file action"
wait_for_end
report
