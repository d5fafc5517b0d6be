#!/usr/bin/env bash
# Settings saved onto a full disk, with the real program: config.toml on a file system of its
# own that is full. A change made in the settings window is not saved and the window says so;
# config.toml keeps the settings it had, whole. Once there is room again, the next change saves
# the one that failed along with it, and so does closing the window with no further change;
# closing with the disk still full tries once more and logs the loss.
set -u
# The small file system is mounted where only this test sees it.
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display settings-full-disk
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

folder="$XDG_CONFIG_HOME/korvelin"
mount -t tmpfs -o size=128k tmpfs "$folder" 2>/dev/null || { echo "no tmpfs can be mounted here" >&2; exit 77; }
end_mount() { umount -l "$folder"; cleanup_run; }
trap end_mount EXIT
mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
cp "$config" "$work/config.before"

# Types TEXT into the field LABEL of the page Inhalt and leaves it by Return.
enter() {
  local at
  /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Inhalt || fail "no page 'Inhalt'"
  at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin text "$1") || { fail "no field '$1'"; return 1; }
  xdotool mousemove $at click 1 key ctrl+a
  xdotool type --delay 60 "$2"
  xdotool key Return
}
status_says() { read_out | cut -f2 | grep -qx "Einstellungen nicht gespeichert: $1"; }
no_status() { ! read_out | cut -f2 | grep -q '^Einstellungen nicht gespeichert'; }
setting_is() { [ "$(config_setting "$1")" = "$2" ]; }
refusals() { grep -cxF "Einstellungen nicht gespeichert ($config): No space left on device" "$log"; }
refused_more_than() { [ "$(refusals)" -gt "$1" ]; }
# The changed filters restart the program at the close.
restarted_at_close() {
  local before=$pid
  wait_for_end
  wait_for_restarted "$before"
  pid=$restarted
  wait_for_count "$all_stages" "$1"
}
# Fills the disk; LABEL gets TEXT and its save is refused.
refused_change() {
  local before
  before=$(refusals)
  dd if=/dev/zero of="$folder/voll" bs=4k 2>/dev/null
  enter "$1" "$2"
  wait_until refused_more_than "$before" || fail "'$2' in '$1' was not refused on the full disk"
}

start_settings_window
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "page tab" Inhalt >/dev/null || fail "the window shows no pages"
# The disk fills up.
dd if=/dev/zero of="$folder/voll" bs=4k 2>/dev/null
enter "Nur diese Dateitypen" "*.txt"
wait_until status_says "No space left on device" || fail "the window does not say the settings were not saved: $(read_out | cut -f2 | grep -i gespeichert)"
wait_for_log "^Einstellungen nicht gespeichert \($config\): No space left on device$"
cmp -s "$work/config.before" "$config" || fail "config.toml changed on the full disk: $(cat "$config")"

# Room again: the next change saves both.
rm "$folder/voll"
enter Ausblenden "*.tmp"
wait_until setting_is exclude "['*.tmp']" || fail "the change after the disk had room again was not saved: $(cat "$config")"
setting_is search_pattern '*.txt' || fail "the change that did not fit was lost: search_pattern = $(config_setting search_pattern)"
wait_until no_status || fail "the window still says the settings were not saved"
setting_is root "$HOME/Menü" || fail "the menu folder was lost: $(cat "$config")"

# Closed on a change that did not fit, the disk still full: tried once more, and logged.
refused_change "Nur diese Dateitypen" "*.log"
cp "$config" "$work/config.before"
before=$(refusals)
close_settings
wait_until refused_more_than "$before" || fail "closing the window with the disk still full left the unsaved change unlogged"
cmp -s "$work/config.before" "$config" || fail "config.toml changed on the full disk at the close: $(cat "$config")"
restarted_at_close 2

# Two changes that did not fit, room again, the window closed with no further change: both saved.
"$exe" --settings 2>>"$work/stderr.second" || fail "the second start's request failed"
wait_settings_window
focus_settings
refused_change "Nur diese Dateitypen" "*.md"
refused_change Ausblenden "*.bak"
rm "$folder/voll"
close_settings
wait_until setting_is exclude "['*.bak']" || fail "the change before the close was not saved at the close: $(cat "$config")"
setting_is search_pattern '*.md' || fail "the earlier refused change was not saved at the close: search_pattern = $(config_setting search_pattern)"
setting_is root "$HOME/Menü" || fail "the menu folder was lost at the close: $(cat "$config")"
restarted_at_close 3

kill -TERM "$pid"
wait_for_end
report
