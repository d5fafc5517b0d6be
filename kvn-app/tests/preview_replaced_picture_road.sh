#!/usr/bin/env bash
# The preview of a picture that was replaced while another entry was previewed, with the real
# program: coming back to it shows the new picture, also when the new file carries the old one's
# modification time (cp -p, rsync, an unpacked backup) or is a member of an archive replaced by
# one whose member bears the same time.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-replaced-picture
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 't\n' >"$m/Text.txt"
square_png "$m/Bild.png" ff0000
# An archive of a red or a green Foto.png with a fixed time, beside Notiz.txt.
archive_of() {
  square_png "$work/member.png" "$1"
  /usr/bin/python3 - "$m/Archiv.zip" "$work/member.png" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1] + ".new", "w") as z:
    z.writestr(zipfile.ZipInfo("Foto.png", (2020, 1, 1, 0, 0, 0)), open(sys.argv[2], "rb").read())
    z.writestr(zipfile.ZipInfo("Notiz.txt", (2020, 1, 1, 0, 0, 0)), "t\n")
PY
  mv "$m/Archiv.zip.new" "$m/Archiv.zip"
}
archive_of ff0000
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[vorwärmen\] '
press() { xdotool key --delay 80 "$@"; }
# Whether the shown preview of that picture has 100 pixels of that colour.
shows() {
  local preview
  preview=$(xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1)
  [ -n "$preview" ] && /usr/bin/python3 "$tests/x11_grab.py" "$work/preview.png" "$preview" 2>/dev/null || return 1
  [ "$(/usr/bin/python3 "$tests/png_pixels.py" "$work/preview.png" "near:$2" | sed -n 2p)" -ge 100 ]
}

# Rows: Archiv.zip, Bild.png, Text.txt; in the archive Foto.png, Notiz.txt.
replace_loose() {
  square_png "$work/green.png" 00ff00
  touch -r "$m/Bild.png" "$work/green.png"
  cp -p "$work/green.png" "$m/Bild.png"
}
replace_archive() { archive_of 00ff00; }
for case in "loose Down Bild.png Text.txt" "archive Right Foto.png Notiz.txt Left"; do
  read -r name key picture other back <<<"$case"
  press Home "$key"
  wait_until row_selected "$picture" || { fail "$name: no $picture selected"; continue; }
  press space
  wait_until shows "$picture" ff0000 || fail "$name: the preview does not show the red $picture"
  # Once there and back, so that the window keeps the picture at its settled size.
  press Down
  wait_until previewing "$other" || fail "$name: the preview did not follow to $other"
  press Up
  wait_until shows "$picture" ff0000 || fail "$name: back on $picture the preview does not show it"
  press Down
  wait_until previewing "$other" || fail "$name: the preview did not follow to $other again"
  "replace_$name"
  press Up
  wait_until previewing "$picture" || fail "$name: the preview did not come back to $picture"
  wait_until shows "$picture" 00ff00 || fail "$name: back on the replaced $picture the preview shows the old picture"
  press space ${back:+"$back"}
  wait_until prints_nothing xdotool search --onlyvisible --name '^Vorschau: ' || fail "$name: Space did not close the preview"
done

kill -TERM "$pid"
wait_for_end
report
