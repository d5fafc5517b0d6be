#!/usr/bin/env bash
# Entries whose icon set in the settings cannot be read (the picture gone, too large, damaged,
# a folder), with the real program under openbox: each row shows the entry's own file-type icon,
# as the log's "das des Eintrags bleibt" says, not an empty page; the row of an entry of
# another type beside them keeps its icon, and a picture put in place is drawn at the next
# showing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display own-icon-unreadable
own_session_bus
own_accessibility_bus
window_manager

# The desktop tells no icon theme: the file-type icons below are hicolor's, not the system's.
only_hicolor_icons 48x48/mimetypes
pics="$work/bilder"
mkdir -p "$HOME/Haupt" "$pics/Ordner"
square_png "$theme/48x48/mimetypes/text-plain.png" 00ff00 48
square_png "$theme/48x48/mimetypes/application-pdf.png" 0000ff 48
truncate -s 65M "$pics/riesig.png"
printf 'kaputt\n' >"$pics/kaputt.svg"
for name in Eins Zwei Drei Vier; do : >"$HOME/Haupt/$name.txt"; done
: >"$HOME/Haupt/Fuenf.pdf"
stay_open_config "$HOME/Haupt"
cat >>"$config" <<TOML
[[entry_override]]
path = "$HOME/Haupt/Eins.txt"
icon = "$pics/fehlt.png"
[[entry_override]]
path = "$HOME/Haupt/Zwei.txt"
icon = "$pics/riesig.png"
[[entry_override]]
path = "$HOME/Haupt/Drei.txt"
icon = "$pics/kaputt.svg"
[[entry_override]]
path = "$HOME/Haupt/Vier.txt"
icon = "$pics/Ordner"
[[entry_override]]
path = "$HOME/Haupt/Fuenf.pdf"
icon = "$pics/fehlt.png"
TOML

# One row's icon is 18 × 18 pixels at this size: all four text files, and the PDF file.
edge_pixels=$((18 * 18))
text_rows_shown() { [ "$(menu_pixels_near 00ff00)" -ge $((4 * edge_pixels)) ]; }
pdf_row_shown() { [ "$(menu_pixels_near 0000ff)" -ge "$edge_pixels" ]; }

start_with_menu "^Eigenes Symbol zu groß, das des Eintrags bleibt: $pics/riesig\.png$"
wait_until text_rows_shown ||
  fail "the entries whose own icon cannot be read show no icon of their type ($(menu_pixels_near 00ff00) of $((4 * edge_pixels)) pixels)"
wait_until pdf_row_shown || fail "the PDF file whose own icon is gone shows no icon of its type"

square_png "$pics/fehlt.png" ff0000 48
own_picture_shown() { [ "$(menu_pixels_near ff0000)" -ge $((2 * edge_pixels)) ]; }
wait_until holds_when_reshown own_picture_shown || fail "the own picture put in place is not drawn at the next showing"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
