#!/usr/bin/env bash
# A screen reader reads the preview window as it is shown: an archive's members with their
# sizes and its summary row, a text's lines; nothing that the window keeps hidden, such as the
# digits it measures its text with.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-reader
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
/usr/bin/python3 - "$m/archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    archive.writestr("ordner/eins.txt", "eins\n")
    archive.writestr("zwei.txt", "zwei\n")
PY
printf 'erste Zeile\nzweite Zeile\n' >"$m/brief.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

# The texts of the preview window of NAME as a screen reader reads them, joined by "|"; the
# size, date and place of the entry, which differ from run to run, as "#".
preview_texts() {
  read_out | awk -F'\t' -v title="Vorschau: $1" '
    $1 == "frame" { inside = ($2 == title); next }
    inside && $1 == "label" { print $2 }' |
    sed -E -e 's/^[0-9]+ B$/#/' -e 's/^[0-9]{2}\.[0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2}$/#/' -e "s|^$m\$|#|" | tr '\n' '|'
}
reads_as() { [ "$(preview_texts "$1")" = "$2" ]; }

start_with_menu
xdotool key --window "$win" --delay 80 Down space
wait_until previewing archiv.zip || { fail "Space opened no preview of archiv.zip"; report; }
archive='archiv.zip|Öffnen|ordner/eins.txt|#|zwei.txt|#|Art|Zip-Archiv|Größe|#|Inhalt|2 Dateien, 1 Ordner, entpackt 10 B|Geändert|#|Ort|#|'
wait_until reads_as archiv.zip "$archive" ||
  fail "the archive's preview reads: $(preview_texts archiv.zip), not what it shows: $archive"
xdotool key --window "$win" --delay 80 Down
wait_until previewing brief.txt || fail "the preview did not follow to brief.txt"
text='brief.txt|Öffnen|erste Zeile|zweite Zeile|Art|Einfaches Textdokument|Größe|#|Geändert|#|Ort|#|'
wait_until reads_as brief.txt "$text" ||
  fail "the text's preview reads: $(preview_texts brief.txt), not what it shows: $text"
report
