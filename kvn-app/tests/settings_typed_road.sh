#!/usr/bin/env bash
# Text typed into a settings field and not yet left (no Return, no Tab) with the real program:
# the window closed by its frame's close button keeps it in config.toml, and so does the
# program's end by SIGTERM with the window open, which keeps the window's place and size as
# well. config.toml changed by another program while the window has the keyboard shows in the
# window at once, and a field holding typed text keeps it. A two-line text pasted into a
# one-line field becomes one line, as it shows.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xclip dbus-daemon
need_python_xlib
own_display settings-typed
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
base=$(printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\ntitle_mode = "custom"\n' "$HOME/Menü")
printf '%s\n' "$base" >"$config"

# Types TEXT over what the field LABEL of the page PAGE holds, without leaving the field.
type_into() {
  local page=$1 label=$2 text=$3 at
  /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "$page" || fail "no page '$page'"
  at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin text "$label") || { fail "no field '$label'"; return 1; }
  xdotool mousemove $at click 1 key ctrl+a
  xdotool type --delay 60 "$text"
  wait_until field_reads "$label" "$text" || fail "the field '$label' does not show '$text'"
}
field_text() { read_out | grep -P "^text\t\Q$1\E\t" | cut -f3; }
field_reads() { read_out | grep -qxF -- "$(printf 'text\t%s\t%s' "$1" "$2")"; }
setting_is() { [ "$(config_setting "$1")" = "$2" ]; }
settings_gone() { [ -z "$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null)" ]; }
# Another program writes config.toml anew (as editors and sync clients do) with these lines.
outside_edit() {
  printf '%s\n%s\n' "$base" "$1" >"$config.neu"
  mv "$config.neu" "$config"
}
# The client area of a window: x y width height.
geometry() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# Whether two geometries lie within a pixel of each other in each part.
near() {
  local a b i
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  for i in 0 1 2 3; do
    [ $((a[i] - b[i])) -ge -1 ] && [ $((a[i] - b[i])) -le 1 ] || return 1
  done
}

start_settings_window
focus_settings
/usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Inhalt || fail "no page 'Inhalt'"
wait_until field_reads "Nur diese Dateitypen" "" || fail "the Inhalt page does not show"
# config.toml changed from outside, the window keeping the keyboard: the window shows what the
# menus now run with.
outside_edit 'search_pattern = "*.txt"'
wait_for_log 'config.toml geändert, übernommen: search_pattern'
wait_until field_reads "Nur diese Dateitypen" "*.txt" ||
  fail "the focused window still shows '$(field_text "Nur diese Dateitypen")' after config.toml was changed to '*.txt'"
[ "$(xdotool getwindowfocus)" = "$sw" ] || fail "the settings window lost the keyboard: the test shows nothing"
# Changed again while a field holds typed text, that field's value too: the typed text stays,
# the other field follows.
type_into Inhalt Ausblenden "*.tmp"
outside_edit $'search_pattern = "*.pdf"\nexclude = ["*.alt"]'
wait_until field_reads "Nur diese Dateitypen" "*.pdf" ||
  fail "the window still shows '$(field_text "Nur diese Dateitypen")' after config.toml was changed to '*.pdf'"
field_reads Ausblenden "*.tmp" || fail "the text typed into Ausblenden became '$(field_text Ausblenden)' when config.toml changed"
setting_is exclude "['*.alt']" || fail "the typed text was taken before the field was left: $(config_setting exclude)"
/usr/bin/python3 "$tests/x11_close.py" "$sw"
wait_until settings_gone || fail "the frame's close did not close the settings window"
wait_until setting_is exclude "['*.tmp']" || { fail "the text typed into Ausblenden was lost at the close: exclude = $(config_setting exclude)"; report; }
setting_is search_pattern '*.pdf' || fail "the outside change was lost at the close: search_pattern = $(config_setting search_pattern)"

# A changed filter takes effect by a restart at the close.
wait_for_log 'Beendet: Neustart' || fail "the changed filter did not restart the program at the close"
before=$pid
wait_for_end
wait_for_restarted "$before"
pid=$restarted
wait_for_count "$all_stages" 2
"$exe" --settings 2>>"$work/stderr.second" || fail "the second start's request failed"
wait_settings_window

# Two lines pasted into the menu's name: one line in config.toml, as the field shows it.
/usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Kopf und Fuß" || fail "no page 'Kopf und Fuß'"
at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin text "Name") || fail "no field 'Name'"
printf 'Zeile eins\r\nZeile zwei\nDrei' | xclip -selection clipboard >/dev/null 2>&1
xdotool mousemove $at click 1 key ctrl+a ctrl+v Return
wait_until setting_is root_name "Zeile eins Zeile zwei Drei" ||
  fail "the pasted name was saved as $(/usr/bin/python3 -c 'import sys, tomllib; print(repr(tomllib.load(open(sys.argv[1], "rb")).get("root_name")))' "$config")"

# Moved and made larger, then the program ends with typed text in a field.
read -r x y width height <<<"$(geometry "$sw")"
xdotool windowmove "$sw" $((x + 40)) $((y + 30)) windowsize "$sw" $((width + 60)) $((height + 40))
placed() {
  local now
  read -ra now <<<"$(geometry "$sw")"
  [ "${now[0]}" != "$x" ] && [ "${now[1]}" != "$y" ] && [ "${now[2]}" = $((width + 60)) ] && [ "${now[3]}" = $((height + 40)) ]
}
wait_until placed || fail "the settings window was not moved and made larger: $(geometry "$sw")"
moved=$(geometry "$sw")
type_into Inhalt Ausblenden "*.bak"
kill -TERM "$pid"
wait_for_end
setting_is exclude "['*.bak']" \
  || fail "the text typed into Ausblenden was lost at the program's end: exclude = $(config_setting exclude)"
start_settings_window
back_in_place() { near "$(geometry "$sw")" "$moved"; }
wait_until back_in_place ||
  fail "the window came back as $(geometry "$sw") (x y width height), not as it was at the program's end ($moved)"
report
