#!/usr/bin/env bash
# The import window while the chosen settings file lies on a drive that stops answering, with
# the real program under openbox. Another file chosen meanwhile is imported and shown at once;
# "Nein" while the file's read waits settles the question and closes the window; once the drive
# answers again, the late result of the forsaken file changes nothing: no import, no restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/v1_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_fuse
need_pyatspi
own_display v1-import-dead-drive
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export LANGUAGE=de
places="$XDG_CONFIG_HOME/korvelin/position.toml"

# A clean version-1 file, longer than the drive's first read: each opening's later reads wait
# at its gate.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive" "$work/bin" "$HOME/Menü" "$HOME/Dropbox/Menü"
v1_settings_file "$work/alt.config" 'PathDirectory=D:\Dropbox\Menü' 'SizeInPercent=130'
printf '<!-- %s -->\n' "$(head -c 100000 /dev/zero | tr '\0' x)" >>"$work/alt.config"
touch "$dead" "$dead.1" "$dead.2"
start_blocking_drive "$drive" "$dead" gates "user.config=$work/alt.config"
# A local file with a value that is not taken over: its result is shown, not applied.
v1_settings_file "$work/lokal.config" 'PathDirectory=D:\Dropbox\Menü' 'SizeInPercent=x'
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
cat "$work/pick"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"

# The offer stands and nothing is found: the window's face for no files.
printf 'v1_offer = true\n' >"$places"
printf 'language = "de"\nroot = "%s"\nsize_percent = 90\n' "$HOME/Menü" >"$config"
cp "$config" "$work/config.before"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
waits() { [ -e "$dead.$1.waits" ]; }
import_shown() {
  local id
  for id in $(xdotool search --name '^Korvelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xwininfo -id "$id" | grep -q 'Width: 560$' && return 0
  done
  return 1
}
pick() {
  printf '%s\n' "$1" >"$work/pick"
  press "push button" "$2"
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_until reads "push button" "Datei wählen …" || { fail "no import window with its face for no files"; report; }

# The file on the drive is chosen and waits; the local one chosen next is shown.
pick "$drive/user.config" "Datei wählen …"
wait_until waits 1 || { fail "the read of the file on the drive did not begin"; report; }
pick "$work/lokal.config" "Datei wählen …"
wait_until reads "label" "„SizeInPercent“ mit „x“ nicht übernommen." ||
  fail "the file chosen while another one's read waits was not imported"
press "push button" "Abbrechen"
wait_until reads "push button" "Nein" || fail "no way back to the question"

# The drive's file again, and "Nein" while its read waits.
pick "$drive/user.config" "Datei wählen …"
wait_until waits 2 || { fail "the second read of the file on the drive did not begin"; report; }
press "push button" "Nein"
wait_until grep -qx 'v1-Einstellungen nicht übernommen' "$log" ||
  fail "\"Nein\" while the chosen file's read waits for the drive did nothing"
wait_until eval '! import_shown' || fail "the import window stays after \"Nein\""
wait_until grep -sqx 'v1_look_done = true' "$places" || fail "declining did not settle the question: $(cat "$places")"

# The drive answers: the forsaken reads end, and their result is not taken over.
rm -f "$dead"
wait_until eval '! thread_runs "$pid" v1-import' || fail "the reads of the file on the drive did not end"
holds_for 3 kill -0 "$pid" || fail "the program ended after the forsaken file's read: $(tail -n3 "$log")"
grep -q '^v1-Einstellungen übernommen$' "$log" && fail "the file the user turned down was taken over"
cmp -s "$config" "$work/config.before" || fail "config.toml changed: $(diff "$work/config.before" "$config" | head -n5)"

kill -TERM "$pid"
wait_for_end
report
