#!/usr/bin/env bash
# The settings window on a screen of 800 x 600 under openbox with its frame, narrower than the
# window's least width, walked by the keyboard alone as a screen reader follows it (AT-SPI on
# a bus of the test's own): every control that Tab and Shift+Tab reach on the long Advanced
# page is scrolled into the window's view, where the user sees what the keys are on; no
# control of any page stands out of the page area sideways (into the sidebar or under the
# stage), cut off there, neither in German nor in the longer texts of Russian, Ukrainian and
# Finnish; and the sidebar's notes, with the menu chooser above the page list, never cover the
# page list.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display settings-small-screen 800x600
window_manager
own_session_bus
own_accessibility_bus

printf 'language = "de"\n' >"$config"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings --page 10
wait_for_log "$all_stages"
wait_settings_window
read_out_has() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
wait_until read_out_has "push button" "Wiederherstellen" || { fail "the Advanced page is not read out"; report; }
focus_settings

# The focused element: role, name and box ("x y width height") on one line, tab-separated.
focused() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin focused 2>/dev/null; }
# Whether the focused element lies wholly inside the window's client area, top to bottom.
focus_in_view() {
  local line box top height wx wy ww wh
  line=$(focused) || return 1
  box=${line##*$'\t'}
  read -r _ top _ height <<<"$box"
  read -r wx wy ww wh <<<"$(window_box "$sw")"
  [ "$top" -ge "$wy" ] && [ $((top + height)) -le $((wy + wh)) ]
}
# Moves the focus by one key and waits until it has moved.
move_focus() {
  local before
  before=$(focused)
  xdotool key "$1"
  moved() { [ "$(focused)" != "$before" ]; }
  wait_until moved || { fail "$1 did not move the focus from: $before"; return 1; }
}
# The same, and the focus then stands in the view.
step() {
  move_focus "$1" || return 1
  wait_until focus_in_view && return 0
  fail "$1 left the focus out of view: $(focused | tr '\t' '|'), window at $(window_box "$sw")"
  report
}

# Down the page from the page list to its last control, then back up to its first.
on_page_list() { focused | grep -q '^page tab list'; }
for _ in $(seq 1 40); do
  on_page_list && break
  move_focus Tab || break
done
on_page_list || { fail "Tab never reached the page list: $(focused)"; report; }
names=()
for _ in $(seq 1 40); do
  step Tab || break
  name=$(focused | cut -f2)
  [ "$(focused | cut -f1)" = "page tab list" ] && break
  names+=("$name")
done
[ "${#names[@]}" -ge 12 ] || fail "Tab met only ${#names[@]} controls on the Advanced page: ${names[*]}"
[ "${names[-1]:-}" = "Wiederherstellen" ] || fail "the last control Tab met is not the restore: ${names[*]}"
step shift+Tab
[ "$(focused | cut -f2)" = "Wiederherstellen" ] || fail "Shift+Tab from the page list went to: $(focused)"
for _ in $(seq 2 "${#names[@]}"); do step shift+Tab || break; done
[ "$(focused | cut -f2)" = "${names[0]}" ] || fail "Shift+Tab did not come back to the first control: $(focused)"

# What of the shown page stands out of its area sideways: role|name|box, one a line.
cut_off() {
  /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | awk -F'\t' '
    $1 == "panel" && !seen { split($3, p, " "); left = p[1]; right = p[1] + p[3]; seen = 1; next }
    seen { split($3, b, " ")
           if (b[3] > 0 && b[1] < right && b[1] + b[3] > left && (b[1] < left || b[1] + b[3] > right))
             print $1 "|" $2 "|" $3 " (page " left ".." right ")" }'
}
shown_page() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | awk -F'\t' '$1 == "panel" {print $2; exit}'; }
page_tabs() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | awk -F'\t' '$1 == "page tab" {print $2}'; }
all_page_tabs() { [ "$(page_tabs | wc -l)" -eq 12 ]; }
# Shows each page by its tab, whatever the language calls it, and checks it for cuts.
pages_fit() {
  local page tabs=()
  wait_until all_page_tabs || fail "$1: not all page tabs are read out: $(page_tabs | tr '\n' '|')"
  mapfile -t tabs < <(page_tabs)
  for page in "${tabs[@]}"; do
    wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "$page" || fail "$1: no page tab $page"
    page_is() { [ "$(shown_page)" = "$page" ]; }
    wait_until page_is || { fail "$1: the page $page did not show"; continue; }
    wait_until prints_nothing cut_off || fail "$1: on the page $page, cut off at the side: $(cut_off | tr '\n' ' ')"
  done
}
pages_fit de

kill -TERM "$pid"
wait_for_end

# Languages whose texts run longer than German's, at the same least width, each with the
# window's title there.
for language_title in ru:Настройки uk:Налаштування fi:Asetukset; do
  language=${language_title%%:*}
  printf 'language = "%s"\n' "$language" >"$config"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
  wait_for_log "$all_stages"
  wait_settings_window "${language_title#*:}"
  pages_fit "$language"
  kill -TERM "$pid"
  wait_for_end
done

# Another menu (the menu chooser above the page list) and all three notes below it: no file
# chooser, a failed save, a restart due. They stay off the page list and the last is in view.
mkdir -p "$HOME/Zweit" "$work/no-programs"
printf 'language = "de"\nother_roots = [{ path = "%s", name = "Zweit" }]\n' "$HOME/Zweit" >"$config"
# A path on which no file-dialog program is found, and no portal on the test's bus.
PATH="$work/no-programs" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings --page 1
wait_for_log "$all_stages"
wait_settings_window
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
boxes() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null; }
note_shown() { boxes | grep -q "^label	$1"; }
focus_settings
press "push button" "Hinzufügen …"
wait_until note_shown "Dateiauswahl fehlt" || fail "no note of the missing file chooser"
press "push button" "Anwendungen hinzufügen"
wait_until note_shown "Änderungen werden beim Schließen" || fail "no note of the restart due"
# The settings folder turned into a file: the next save fails.
mv "$XDG_CONFIG_HOME/korvelin" "$XDG_CONFIG_HOME/korvelin.aside"
printf 'x\n' >"$XDG_CONFIG_HOME/korvelin"
press "check box" "Eintrag im Dateimanager"
wait_until note_shown "Einstellungen nicht gespeichert" || fail "no note of the failed save"
# Each note's box against each page tab's: "note|tab" for every pair that overlaps.
notes_over_tabs() {
  boxes | awk -F'\t' '
    $1 == "page tab" { tabs[$2] = $3 }
    $1 == "label" && ($2 ~ /^Dateiauswahl fehlt/ || $2 ~ /^Einstellungen nicht gespeichert/ || $2 ~ /^Änderungen werden/) { notes[$2] = $3 }
    END { for (n in notes) for (t in tabs) {
            split(notes[n], a, " "); split(tabs[t], b, " ")
            if (a[1] < b[1] + b[3] && b[1] < a[1] + a[3] && a[2] < b[2] + b[4] && b[2] < a[2] + a[4]) print n "|" t } }'
}
wait_until prints_nothing notes_over_tabs || fail "the notes cover the page list: $(notes_over_tabs | tr '\n' ' ')"
last_note_in_view() {
  local x y w h wx wy ww wh
  read -r x y w h <<<"$(boxes | awk -F'\t' '$1 == "label" && $2 ~ /^Änderungen werden/ {print $3; exit}')"
  read -r wx wy ww wh <<<"$(window_box "$sw")"
  [ -n "$h" ] && [ "$y" -ge "$wy" ] && [ $((y + h)) -le $((wy + wh)) ]
}
wait_until last_note_in_view || fail "the last note is out of view: $(boxes | grep '^label	Änderungen')"
rm -f "$XDG_CONFIG_HOME/korvelin"
mv "$XDG_CONFIG_HOME/korvelin.aside" "$XDG_CONFIG_HOME/korvelin"

kill -TERM "$pid"
wait_for_end
report
