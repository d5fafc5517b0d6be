#!/usr/bin/env bash
# The feedback window of the real program, end to end: the tray's "Feedback senden …" opens it;
# a message typed into it (its edit menu and the details popup, closed again, leave the keys
# there) and a picture dropped on it by another program (an XDND drag source) go to a local
# HTTPS site standing in for the maker's, which receives exactly what the details popup showed
# (read as a screen reader reads it). A send the site refuses keeps the form and its picture;
# the next one arrives and closes the window, and the next opening starts empty.
# Closed with Escape, it comes back where it was, opened by Ctrl+B in the menu or the header's
# feedback button, the menu closing.
set -u
exe="$1"
site="${2:-https://korvelin.example}"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool openssl curl
need_python_xlib
. "$tests/tray_support.sh"
. "$tests/link_support.sh"
window_manager
own_accessibility_bus

serve_build_site
# The first feedback is refused, the next one taken.
printf '500\n200\n' >"$work/site/statuses"
posts="$work/site/posts"

mkdir -p "$HOME/Desktop"
printf 'root = "%s"\nlanguage = "de"\nheader_buttons = ["feedback"]\n' "$HOME/Desktop" >"$config"
square_png "$work/Foto.png" 3060d0
printf 'kein Bild\n' >"$work/Notiz.txt"

form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
form_shown() { [ -n "$(form_window)" ]; }
form_hidden() { [ -z "$(form_window)" ]; }
# Clicks the showing element of that role and name where a screen reader sees it.
click_on() {
  local point
  point=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "$1" "$2") || { fail "no $1 '$2'"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
}
reads_static() { reads label "$1" ""; }
details_closed() { ! /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" OK >/dev/null; }
# The log view of the details popup, as a screen reader reads it (its lines apart by U+2029).
shown_log() { read_out | awk -F'\t' '$1 == "text" && $2 == "Protokoll" { print $3; exit }'; }
log_shown() { [ -n "$(shown_log)" ]; }
# The text a screen reader reads right after the static text $1 (a fact's value after its label).
after_label() { read_out | awk -F'\t' -v label="$1" 'found { print $2; exit } $1 == "label" && $2 == label { found = 1 }'; }
# The keys are the message's: a word typed at its end arrives, and goes again ($1: after what).
message_has_keys() {
  xdotool key ctrl+End
  xdotool type --delay 20 " heute"
  wait_until reads text "$prompt" "Die Suche findet $HOME/Bilder nicht heute" || fail "typing after $1 did not reach the message"
  xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  wait_until reads text "$prompt" "Die Suche findet $HOME/Bilder nicht" || fail "the message is not as typed again"
}

start_watcher
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log '^\[start\] bis Ereignisschleife'
wait_for_items 1
item_name=$(tray_item 1)
tray click "$item_name" "Feedback senden …" || fail "the tray menu has no feedback entry"
wait_until form_shown || { fail "the tray's entry opened no feedback window"; report; }
fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
prompt="Was fällt dir auf, was wünschst du dir?"
wait_until reads text "$prompt" "" || fail "the message field is not there, empty"

# The message as typed, naming the home folder; a picture and a text file dropped together.
xdotool type --delay 20 "Die Suche findet $HOME/Bilder nicht"
wait_until reads text "$prompt" "Die Suche findet $HOME/Bilder nicht" || fail "the typed message is not in the field"
# The field's edit menu, closed again with Escape, leaves the keys in the field.
# shellcheck disable=SC2046
xdotool mousemove $(/usr/bin/python3 "$tests/atspi_element.py" Korvelin text "$prompt") click 3
wait_until reads "menu item" "Copy" "" || fail "a secondary click in the message opened no edit menu"
xdotool key Escape
message_has_keys "the edit menu"
/usr/bin/python3 "$tests/xdnd_source.py" "$fwin" 200 260 "$work/Foto.png" "$work/Notiz.txt" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_until reads image "Bild" "" || fail "the dropped picture shows no tile"
wait_until reads_static "Nur PNG- und JPEG-Bilder lassen sich anhängen." || fail "the text file was not refused"
[ "$(read_out | grep -c "^image	Bild	")" -eq 1 ] || fail "not exactly one picture attached"

# The log goes along; the details say what is sent.
click_on "check box" "Protokoll anhängen (mit Ordner- und Dateinamen)"
click_on text "$prompt"
click_on "push button" "Was mitgesendet wird"
wait_until reads_static "KVN 3.2.8" || fail "the details popup did not open"
wait_until reads_static "wird angehängt" || fail "the details do not say the log is attached"
wait_until log_shown || fail "the details show no log"
read_out >"$work/details.txt"
shown_version=$(after_label Version)
shown_system=$(after_label System)
shown_language=$(after_label Sprache)
shown_log >"$work/shown-log.txt"
click_on "push button" "OK"
wait_until details_closed || fail "OK left the details popup open"
message_has_keys "the details"

# The site refuses the first send: the form keeps its text and its picture.
click_on "push button" "Senden"
wait_for_log '^Feedback nicht gesendet: '
wait_until reads_static "Konnte nicht gesendet werden, der Text bleibt erhalten – später erneut senden." ||
  fail "the failed send is not told"
form_shown || fail "the window closed after a failed send"
reads text "$prompt" "Die Suche findet $HOME/Bilder nicht" || fail "the failed send lost the message"
reads image "Bild" "" || fail "the failed send lost the picture"
[ -s "$posts/0.body" ] || fail "the site received nothing"

# What arrived is what the details showed: version, system, language and the log (lines the
# program logged after the popup was read, slow-step notes only, may follow it); the message
# with the home folder masked, the address empty and the one picture as a PNG.
/usr/bin/python3 - "$posts/0.body" "$work/shown-log.txt" "$shown_version" "$shown_system" "$shown_language" <<'PY' ||
import base64, json, sys
body = json.load(open(sys.argv[1], encoding="utf-8"))
shown_log = open(sys.argv[2], encoding="utf-8").read().rstrip("\n")
problems = []
for key, shown in (("version", sys.argv[3]), ("system", sys.argv[4]), ("sprache", sys.argv[5])):
    if body.get(key) != shown:
        problems.append("%s: sent %r, shown %r" % (key, body.get(key), shown))
# The screen reader's text has the log's tabs as spaces.
sent_lines = [line.replace("\t", " ") for line in body.get("log", "").split("\n")]
shown_lines = shown_log.split("\u2029")
if sent_lines[:len(shown_lines)] != shown_lines:
    problems.append("log: sent %r, shown %r" % (sent_lines, shown_lines))
later = [line for line in sent_lines[len(shown_lines):] if not line.startswith("[langsam] ")]
if later:
    problems.append("lines after the shown log: %r" % later)
if body.get("text") != "Die Suche findet ~/Bilder nicht":
    problems.append("text: %r" % body.get("text"))
if body.get("kontakt") != "" or body.get("app") != "kvn":
    problems.append("kontakt/app: %r %r" % (body.get("kontakt"), body.get("app")))
pictures = body.get("bilder", [])
if len(pictures) != 1 or not base64.b64decode(pictures[0]).startswith(b"\x89PNG\r\n\x1a\n"):
    problems.append("pictures: %d, not one PNG" % len(pictures))
if problems:
    print("\n".join(problems), file=sys.stderr)
    sys.exit(1)
PY
  fail "the site did not receive what the details showed"
head -n1 "$posts/0.head" | grep -qx '/konto/rueckmeldung/senden.php' || fail "posted to $(head -n1 "$posts/0.head")"

# Sent again, it arrives with the same form (the log has grown by the failure): the window
# closes, and the next opening starts empty.
click_on "push button" "Senden"
wait_for_log '^Feedback gesendet$'
wait_until form_hidden || fail "the window stayed after the feedback arrived"
/usr/bin/python3 - "$posts/0.body" "$posts/1.body" <<'PY' || fail "the second send differs from the first beyond its longer log"
import json, sys
first, second = (json.load(open(path, encoding="utf-8")) for path in sys.argv[1:3])
sys.exit(0 if first.pop("log") in second.pop("log") and first == second else 1)
PY
tray click "$item_name" "Feedback senden …" || fail "no feedback entry for a second opening"
wait_until form_shown || fail "the second opening showed no window"
wait_until reads_static "Bilder hierher ziehen oder mit + auswählen" || fail "the next form still holds pictures"
reads text "$prompt" "" || fail "the next form still holds the message"


# Escape closes it and position.toml keeps its place; Ctrl+B in the open menu closes the menu
# and opens the window there again.
fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
geometry() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p'; }
# Moved by the user first, so that the place it comes back to is the saved one.
centred=$(geometry "$fwin")
moved() { [ "$(geometry "$fwin")" != "$centred" ]; }
xdotool windowmove "$fwin" 120 90
wait_until moved || fail "the window did not move"
first_place=$(geometry "$fwin")
xdotool key Escape
wait_until form_hidden || fail "Escape left the window open"
places="$XDG_CONFIG_HOME/korvelin/position.toml"
place_saved() {
  /usr/bin/python3 -c 'import sys, tomllib
p = tomllib.load(open(sys.argv[1], "rb")).get("feedback", {})
sys.exit(0 if p.get("width") == 460 and p.get("height") == 495 and "x" in p and "y" in p else 1)' "$places" 2>/dev/null
}
wait_until place_saved || fail "position.toml holds no feedback place: $(cat "$places" 2>/dev/null)"
tray activate "$item_name"
wait_menu shown "after the tray click"
focus_menu
# From the keyboard itself: a key sent to the menu window alone leaves its release there, and the
# toolkit would take Ctrl as held in the next window.
xdotool key ctrl+b
wait_menu hidden "after Ctrl+B"
wait_until form_shown || fail "Ctrl+B opened no feedback window"
[ "$(geometry "$(form_window)")" = "$first_place" ] || fail "the window came back at $(geometry "$(form_window)"), not $first_place"

# The menu header's feedback button opens it as well, the menu closing.
fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
xdotool key Escape
wait_until form_hidden || fail "Escape left the window open"
tray activate "$item_name"
wait_menu shown "after the tray click"
click_on "push button" "Feedback senden …"
wait_menu hidden "after the header's feedback button"
wait_until form_shown || fail "the header's feedback button opened no feedback window"

kill -TERM "$pid"
wait_for_end
report
