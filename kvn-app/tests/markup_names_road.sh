#!/usr/bin/env bash
# Names that look like markup, with the real program: a folder's and a file's name holding tags
# (a colour, bold) and "&amp;" are shown as their characters wherever they appear, never drawn
# as styled text: the box a resting pointer brings up, the sub-level's heading, the preview's
# header, a mail's header lines (a picture from a file in its subject loads nothing), an
# archive's list of members, the app menu's row of another menu, the settings window's folder
# list and the version-1 import's list of files.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
. "$tests/v1_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display markup-names
window_manager
own_session_bus
own_accessibility_bus

# No closing tags: a name holds no slash, and rich text draws an unclosed tag to the end.
red="<font color='#ff0000'><b>ROTROTROT"
root="$work/Wurzel"
folder="Mappe$red &amp; Co"
file="Datei$red &amp; Co mit einem langen Namen, den die Zeile abschneidet.txt"
mkdir -p "$root/$folder" "$work/Zweit"
: >"$root/$folder/innen.txt"
printf 'Zeile\n' >"$root/$file"
square_png "$work/gruen.png" 00ff00
printf 'From: %s <a@b.example>\nSubject: Bild<img src="file://%s" width="40" height="40">\n\nText\n' \
  "$red" "$work/gruen.png" >"$root/Brief.eml"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").writestr(sys.argv[2], "x")' \
  "$root/Archiv.zip" "Mitglied$red.txt"
write_config() {
  printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n[[other_roots]]\npath = "%s"\nname = "Zweit%s"\n' \
    "$1" "$work/Zweit" "$red" >"$config"
}
write_config "$root"

# Pixels near the red the names' markup asks for in the window's grab (0 when ungrabbable).
red_pixels() {
  python3 "$tests/x11_grab.py" "$work/grab.png" "$1" 2>/dev/null || { echo 0; return; }
  python3 "$tests/png_pixels.py" "$work/grab.png" near:ff0000 | tail -n1
}
no_red() { [ "$(red_pixels "$1")" -eq 0 ]; }
no_green() {
  python3 "$tests/x11_grab.py" "$work/grab.png" "$1" 2>/dev/null || return 0
  [ "$(python3 "$tests/png_pixels.py" "$work/grab.png" near:00ff00 | tail -n1)" -eq 0 ]
}
# How many pixels of the window's grab differ from the picture BEFORE outside its lines Y0..Y1.
changed_pixels() {
  python3 "$tests/x11_grab.py" "$work/grab.png" "$1" 2>/dev/null || { echo 0; return; }
  PYTHONPATH="$tests" python3 - "$2" "$work/grab.png" "$3" "$4" <<'PY'
import sys
from png_pixels import read_png
_, _, before, n = read_png(sys.argv[1])
_, _, now, _ = read_png(sys.argv[2])
y0, y1 = int(sys.argv[3]), int(sys.argv[4])
print(sum(1 for y, (a, b) in enumerate(zip(before, now)) if not y0 <= y <= y1
          for i in range(0, min(len(a), len(b)), n) if a[i:i + 3] != b[i:i + 3]))
PY
}
# The place, then the window: once it shows, that window draws none of the red for a while.
plain_in() {
  holds_for 2 no_red "$2" || fail "$1 draws a name's markup: $(red_pixels "$2") red pixels"
}

start_with_menu
press() { xdotool key --delay 80 "$@"; }

# 1. The box under a resting pointer, with the file's name whole.
read -r rx ry _ rh <<<"$(box "list item" "Datei")"
[ -n "${rh:-}" ] || { fail "no row of the file: $(rows)"; report; }
read -r wx wy _ wh <<<"$(window_box "$win")"
python3 "$tests/x11_grab.py" "$work/before.png" "$win" || fail "the menu cannot be pictured"
pointer_comes_to_rest $((rx + 60)) "$ry" "$rh"
# The box changes the window beyond the row the pointer lights up.
tip_shown() { [ "$(changed_pixels "$win" "$work/before.png" $((ry - wy)) $((ry - wy + rh)))" -gt 500 ]; }
wait_until tip_shown || fail "no box came up under the resting pointer"
plain_in "the box under the pointer" "$win"
xdotool mousemove $((wx + 5)) $((wy + wh + 40))

# 2. The heading of the folder's level.
select_row "$folder"
press Right
wait_until row_selected innen.txt || fail "Right did not open the folder: $(rows)"
plain_in "the sub-level's heading" "$win"
press Left
wait_until row_selected "$folder" || fail "Left did not go back to the folder's row"

# 3. The preview's header.
select_row "$file"
press space
wait_until previewing "$file" || fail "Space did not preview the file"
pw=$(xdotool search --onlyvisible --name '^Vorschau: ' | head -n1)
header_reads() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$file")"; }
wait_until header_reads || fail "the preview's header does not read the name: $(read_out | grep -F Datei | tr '\t\n' ' |')"
plain_in "the preview's header" "$pw"
press space
wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Vorschau: " 2>/dev/null)" ]' || fail "Space did not close the preview"

# 4. A mail's header lines and an archive's members in the preview.
for shown in Brief.eml Archiv.zip; do
  select_row "$shown"
  press space
  wait_until previewing "$shown" || fail "Space did not preview $shown"
  pw=$(xdotool search --onlyvisible --name '^Vorschau: ' | head -n1)
  lists_it() { read_out | grep -qF -- "$red"; }
  wait_until lists_it || fail "the preview of $shown reads no line with the markup: $(read_out | grep -F ROT | tr '\t\n' ' |')"
  plain_in "the preview of $shown" "$pw"
  [ "$shown" = Archiv.zip ] || holds_for 2 no_green "$pw" || fail "the preview of $shown draws the picture its subject names"
  press space
  wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Vorschau: " 2>/dev/null)" ]' || fail "Space did not close the preview"
done

# 5. The app menu's row of the other menu.
app_menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win" | head -n1; }
app_menu_focused() { app_win=$(app_menu_window) && [ -n "$app_win" ] && [ "$(xdotool getwindowfocus)" = "$app_win" ]; }
focus_menu
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" ||
  fail "the header's app-menu button cannot be pressed"
wait_until app_menu_focused || fail "no app menu"
wait_until box "menu item" "Menü „Zweit" >/dev/null || fail "no app-menu row for the other menu"
plain_in "the app menu's row of the other menu" "$app_win"
press Escape
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"

# 6. The settings window's menu folder.
mkdir -p "$work/Wurzel$red &amp; Co"
write_config "$work/Wurzel$red &amp; Co"
start_settings_window
settings_read() { read_out | grep -qF -- "Wurzel$red &amp; Co"; }
wait_until settings_read ||
  fail "the settings window does not read the folder's name: $(read_out | grep -F Wurzel | tr '\t\n' ' |')"
plain_in "the settings window's folder" "$sw"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"

# 7. The version-1 import's list, at a first start, of a file whose menu folder holds markup.
rm -f "$config" "$XDG_CONFIG_HOME/korvelin/position.toml"
mkdir -p "$HOME/Dropbox/Apps/Korvelin" "$HOME/Dropbox/Menü$red"
v1_settings_file "$HOME/Dropbox/Apps/Korvelin/user-BUERO.config" \
  "PathDirectory=D:\\Dropbox\\Menü&lt;font color='#ff0000'&gt;&lt;b&gt;ROTROTROT" 'CurrentCultureInfoName=de-DE'
COMPUTERNAME=BUERO QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "v1-Einstellungen gefunden: "
import_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | head -n1; }
wait_until prints import_window || fail "the first start shows no import window"
v1_listed() { read_out | grep -qF -- "Menü$red"; }
wait_until v1_listed || fail "the import window lists no file with the folder: $(read_out | grep -F Dropbox | tr '\t\n' ' |')"
plain_in "the version-1 import's list" "$(import_window)"
kill -TERM "$pid"
wait_for_end
report
