#!/usr/bin/env bash
# The preview names an entry's kind ("Art") in the program's language, German here, whatever
# language the process's locale speaks: a folder is "Ordner" and a text file "Einfaches
# Textdokument" (the German comments of the shared MIME database) with LANG=C and with
# LANG=en_US.UTF-8 alike, read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
[ -f /usr/share/mime/inode/directory.xml ] || { echo "shared-mime-info is not installed" >&2; exit 77; }
own_display preview-kind-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
unset LANGUAGE LC_ALL LC_MESSAGES

m="$work/menu"
mkdir -p "$m/Fach"
printf 'eins\n' >"$m/notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

press() { xdotool key --delay 80 "$@"; }
preview_window() { xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1; }
# The value the preview reads after "Art".
kind_read() { read_out | cut -f2 | grep -A1 -x 'Art' | tail -n1; }
kind_reads() { [ "$(kind_read)" = "$1" ]; }

for lang in C en_US.UTF-8; do
  LANG=$lang start_with_menu
  press Down
  wait_until row_selected Fach || fail "LANG=$lang: Down did not select Fach"
  press space
  wait_until prints preview_window Fach || { fail "LANG=$lang: Space did not preview Fach"; report; }
  wait_until kind_reads Ordner || fail "LANG=$lang: the preview names the folder's kind \"$(kind_read)\""
  press Down
  wait_until prints preview_window notiz.txt || { fail "LANG=$lang: the preview did not follow to notiz.txt"; report; }
  wait_until kind_reads "Einfaches Textdokument" ||
    fail "LANG=$lang: the preview names the text file's kind \"$(kind_read)\""
  kill -TERM "$pid"
  wait_for_end
  rm -f "$log"
done
report
