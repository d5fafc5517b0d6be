#!/usr/bin/env bash
# A mail's rows show its text as written, with the real program: a subject whose encoded words
# hold line breaks is one bold heading, without the stars that make it bold and without the
# breaks; a body line indented by spaces keeps its indentation in the text's own font, not
# turned into a code block. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-mail-lines
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'From: a@b.example\nSubject: =?UTF-8?Q?Zwei=0D=0A=0D=0A=3D=3D=3D_Zeilen?=\n\nAnfang\n    eingerueckt\n\tmit Tabulator\nEnde\n' \
  >"$m/brief.eml"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

# The labels of the preview window as a screen reader reads them, control characters escaped
# and no-break spaces as spaces, joined by "|".
preview_labels() {
  /usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped 2>/dev/null | awk -F'\t' '
    $1 == "frame" { inside = ($2 == "Vorschau: brief.eml"); next }
    inside && $1 == "label" { print $2 }' | sed 's/\xc2\xa0/ /g' | tr '\n' '|'
}
has_labels() { case "$(preview_labels)" in *"$1"*) return 0 ;; esac; return 1; }

start_with_menu
xdotool key --window "$win" --delay 80 Down space
wait_until previewing brief.eml || { fail "Space opened no preview of brief.eml"; report; }
wait_until has_labels '|Anfang|' || fail "the mail's body is not shown: $(preview_labels)"
has_labels '|Zwei === Zeilen|' ||
  fail "the subject is not one heading 'Zwei === Zeilen': $(preview_labels)"
# Each line on its own: a screen reader is told of the rows in the order the list makes them.
indented() { has_labels '|    eingerueckt|' && has_labels '|    mit Tabulator|'; }
wait_until indented || fail "the indented body lines lost their indentation: $(preview_labels)"
report
