#!/usr/bin/env bash
# The preview of a folder, still open while the user chooses another language in the settings
# window, opened from a menu shown beside that window: its kind ("Art") follows with the
# labels, in English and back in German.
# The program then ends cleanly.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
[ -f /usr/share/mime/inode/directory.xml ] || { echo "shared-mime-info is not installed" >&2; exit 77; }
own_display preview-language
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Fach"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

preview_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# The value the preview reads after its kind's label.
kind_read() { read_out | cut -f2 | grep -A1 -x "$1" | tail -n1; }
kind_reads() { [ "$(kind_read "$1")" = "$2" ]; }

# The settings window first: opening it closes the menu, and the preview with it.
start_settings_window
# Apart, so that the menu and its preview leave the settings window's drop-down free.
xdotool windowmove "$sw" 0 0
xdotool mousemove 4000 4000
second_start
wait_menu shown || report
focus_menu
xdotool key --window "$win" --delay 80 Down
wait_until row_selected Fach || fail "Down did not select Fach"
xdotool key --window "$win" --delay 80 space
wait_until prints preview_window 'Vorschau: Fach' || { fail "Space did not preview Fach"; report; }
wait_until kind_reads Art Ordner || fail "the preview names the folder's kind \"$(kind_read Art)\""
# Beside the settings window's language list, which it would cover.
xdotool windowmove "$(preview_window 'Vorschau: Fach')" 800 0

focus_settings
while IFS=';' read -r combo language tab title label kind; do
  choose_language "$combo" "$language" "$tab"
  wait_until prints preview_window "$title" || fail "the preview's title did not follow $language"
  wait_until kind_reads "$label" "$kind" || fail "in $language the preview's kind reads \"$(kind_read "$label")\""
done <<'LANGUAGES'
Sprache;English;General;Preview: Fach;Kind;folder
Language;Deutsch;Allgemein;Vorschau: Fach;Art;Ordner
LANGUAGES

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "the program ended with $status"
report
