#!/usr/bin/env bash
# Settings files whose values look like markup, chosen on the Advanced page: the review of what
# a backup would change shows it one changed setting a line, as written; the refusal of a file
# quotes the refused value as written; and the version-1 import window lists the folders of a
# version-1 file, and quotes a refused value, as written. None of it is read as markup that
# could break, hide or restyle the lines the user is asked to agree to. Measured as a screen
# reader finds the texts, the list's row by the lines of text in its picture.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/v1_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display import-review-markup
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü" "$HOME/Dropbox/Apps/Korvelin"
zenity_stand_in
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
printf 'language = "de"\nroot = "%s"\n' "$HOME/Menü" >"$config"
breaks='<br><br><br><br><br><br><br><br><br><br>'
printf 'language = "de"\nroot = "%s"\nfile_manager = "nautilus%s"\nsize_percent = 150\n' "$HOME/Menü" "$breaks" \
  >"$work/Sicherung.toml"
printf 'menu_style = "%s"\n' "$breaks" >"$work/Fremd.toml"
# The hot key is not taken over: its note is the text that fills the window, the folder's
# label keeps the height of its own lines.
v1_settings_file "$HOME/Dropbox/Apps/Korvelin/user.config" \
  "PathDirectory=D:\\Alt$(sed 's/</\&lt;/g; s/>/\&gt;/g' <<<"$breaks")" 'HotKey=Strg+Alt+Blub'

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
import_file() {
  printf '%s\n' "$work/$1" >"$work/zenity.answer"
  press "push button" "Importieren …"
}
# The height of the first shown label whose text begins with the given start.
label_height() { /usr/bin/python3 "$tests/atspi_box.py" Korvelin label "$1" 2>/dev/null | awk '{print $4}'; }
# Taller than three lines of its font only when it took the line breaks of the markup.
as_written() { local h; h=$(label_height "$1"); [ -n "$h" ] && [ "$h" -lt 60 ]; }

start_settings_window
press "page tab" "Erweitert"
import_file Sicherung.toml
wait_until label_height "file_manager = " >/dev/null || { fail "the backup's changes are not offered"; report; }
as_written "file_manager = " ||
  fail "the review reads the backup as markup: its two lines stand $(label_height "file_manager = ") pixels high"
press "push button" "Abbrechen"

import_file Fremd.toml
wait_until label_height "Keine gültige Einstellungsdatei: " >/dev/null || fail "the file is not refused"
as_written "Keine gültige Einstellungsdatei: " ||
  fail "the refusal reads the file's value as markup: it stands $(label_height "Keine gültige Einstellungsdatei: ") pixels high"
# A good file chosen next takes the refusal's place; its offer is declined.
import_file Sicherung.toml
wait_until label_height "file_manager = " >/dev/null || fail "the backup's changes are not offered again"
press "push button" "Abbrechen"

press "push button" "Übernehmen …"
# The found file's row: its menu folder above, the file's name, date and path below.
wait_until box "list item" 'D:\Alt' >/dev/null || fail "the import window does not list the version-1 file"
read -r bx by bw bh <<<"$(box "list item" 'D:\Alt')"
/usr/bin/python3 "$tests/x11_grab.py" "$work/screen.png" || fail "no picture of the screen"
runs=$(/usr/bin/python3 "$tests/ink_rows.py" "$work/screen.png" $((bx + 3)) $((by + 3)) $((bw - 6)) $((bh - 6)) | cut -d' ' -f1)
[ "$runs" = 2 ] || fail "the import window's row reads the version-1 folder as markup: $runs lines of text in its row"
press "push button" "Übernehmen"
wait_until label_height 'D:\Alt' >/dev/null || fail "the version-1 file's missing folder is not listed: $(read_out | grep -F 'label')"
as_written 'D:\Alt' ||
  fail "the import window reads the version-1 folder as markup: it stands $(label_height 'D:\Alt') pixels high"
# Back to the question, another file chosen there is refused with its value quoted.
press "push button" "Abbrechen"
printf '%s\n' "$work/Fremd.toml" >"$work/zenity.answer"
press "push button" "Andere Datei …"
wait_until label_height "Keine gültige Einstellungsdatei: " >/dev/null || fail "the import window does not refuse the file"
as_written "Keine gültige Einstellungsdatei: " ||
  fail "the import window's refusal reads the file's value as markup: it stands $(label_height "Keine gültige Einstellungsdatei: ") pixels high"
config_setting_is size_percent - || fail "config.toml changed: $(cat "$config")"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
