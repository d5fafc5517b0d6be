#!/usr/bin/env bash
# Texts a user must read whole, choosers and the import window, with the real program under
# openbox with its frame: a failed update check on the Advanced page shows its reason on more
# lines instead of cutting it (and the log names curl once); Escape in the desktop portal's
# file chooser (its answer 2) is a cancel, so no dialog program follows and nothing asks to
# install zenity; the About page's links lead to the site the build names; the version-1 import
# window opens centred over the settings window it was started from, inside the screen; the
# feedback window's failed send is told whole beside its buttons, and its check boxes stand out
# from the window. curl is a stand-in on PATH that fails as curl does without a network.
set -u
exe="$1"
site="${2:-https://korvelin.example}"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/v1_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send xdg-open
own_display texts-choosers
window_manager
own_session_bus
own_accessibility_bus

host="${site#https://}"
host="${host%%/*}"
host="${host%%:*}"
mkdir -p "$work/bin" "$work/opened"
cat >"$work/bin/curl" <<SH
#!/bin/sh
echo "curl: (6) Could not resolve host: $host" >&2
exit 6
SH
# The dialog program the choosers would fall back to: records that it was asked, then cancels.
cat >"$work/bin/zenity" <<SH
#!/bin/sh
touch "$work/zenity.asked"
exit 1
SH
# The browser: writes the address it is handed, one file per start.
cat >"$work/bin/browser" <<'SH'
#!/bin/sh
printf '%s\n' "$2" >"$1/.part.$$"
mv "$1/.part.$$" "$1/page-$$"
SH
chmod +x "$work/bin/curl" "$work/bin/zenity" "$work/bin/browser"
export PATH="$work/bin:$PATH"
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$XDG_DATA_HOME/applications/kvn-browser.desktop" <<DESK
[Desktop Entry]
Type=Application
Name=Browser
Exec=$work/bin/browser $work/opened %u
MimeType=x-scheme-handler/https;
DESK
printf '[Default Applications]\nx-scheme-handler/https=kvn-browser.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

# The portal's dialog closed with Escape: answer 2.
printf '{"response": {"code": 2}}\n' >"$portal_state"
start_portal_stand_in || report

# A version-1 settings file is found, so the Advanced page offers its import; its questions at
# start were answered before.
mkdir -p "$HOME/Menü" "$HOME/Dropbox/Apps/Korvelin"
export COMPUTERNAME=BUERO
v1_settings_file "$HOME/Dropbox/Apps/Korvelin/user-BUERO.config" 'PathDirectory=D:\Menü'
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
printf 'language = "de"\nroot = "%s"\nappearance = "light"\n' "$HOME/Menü" >"$config"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
press() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""
}
# "x y width height" of the showing element of that role whose name begins so.
box_of() { /usr/bin/python3 "$tests/atspi_box.py" Korvelin "$1" "$2"; }
# "lines inked-height" of the text in that element, on a picture of the screen.
ink_of() {
  local box
  box=$(box_of "$1" "$2") || return 1
  python3 "$tests/x11_grab.py" "$work/screen.png" || return 1
  # shellcheck disable=SC2086
  python3 "$tests/ink_rows.py" "$work/screen.png" $box
}
# Whether the element's text stands on more than one line.
wrapped() {
  local lines
  lines=$(ink_of "$1" "$2") || return 1
  [ "${lines%% *}" -ge 2 ] && [ "${lines##* }" -ge 20 ]
}
pages_opened() { cat "$work/opened"/page-* 2>/dev/null | tr "\n" " "; }
opened() { ls "$work/opened"/page-* >/dev/null 2>&1 && cat "$work/opened"/page-* | grep -qxF "$1"; }
# Client geometry of a window as "x y width height".
client_box() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                           /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
settings_window() { xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null | head -n1; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
wait_until reads "page tab" "Erweitert" || { fail "the settings window is not read out"; report; }

# --- The update check fails: its reason is shown, on more lines; curl is named once. ---
press "page tab" "Erweitert"
wait_until reads "push button" "Nach Updates suchen" || fail "the Advanced page is not read out"
press "push button" "Nach Updates suchen"
failed="Update-Suche fehlgeschlagen: "
wait_until reads label "$failed" || fail "no failed check shown: $(read_out | grep -i update)"
read_out | grep -F "$failed" | grep -qF "Could not resolve host: $host – später erneut versuchen" ||
  fail "the failed check does not end in its reason: $(read_out | grep -F "$failed")"
wait_until wrapped label "$failed" || fail "the failed check is cut to one line: $(ink_of label "$failed")"
wait_for_log "^Update-Suche fehlgeschlagen: .*: curl: \(6\) Could not resolve host: $host$"
grep -F 'curl: curl:' "$log" && fail "the log names curl twice"

# --- Escape in the portal's chooser: no dialog program, no missing chooser. ---
press "push button" "Exportieren …"
wait_for_log '^Dateiauswahl des Portals ohne Wahl beendet \(Antwort 2\)$'
grep -q 'Keine Dateiauswahl' "$log" && fail "a closed portal dialog was taken for a missing chooser"
[ -e "$work/zenity.asked" ] && fail "a dialog program followed the closed portal dialog"
read_out | grep -q 'zenity' && fail "the window asks to install zenity: $(read_out | grep zenity)"

# --- About: the links go to the build's site. ---
press "page tab" "Info"
press "push button" "Hilfe"
wait_until opened "$site/korvelin/hilfe/" || fail "Hilfe opened: $(pages_opened)"
press "push button" "Was ist neu?"
version=$(sed -n 's/^--- Korvelin \([^ ]*\) gestartet.*/\1/p' "$log" | head -n1)
wait_until opened "$site/korvelin/neu/#v$version" || fail "Was ist neu? opened: $(pages_opened)"

# --- The import window opens centred over the settings window, inside the screen. ---
swin=$(settings_window)
[ -n "$swin" ] || fail "no settings window"
import_window() {
  xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$swin" | head -n1
}
screen_size=$(xwininfo -root | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}')
centred() {
  read -r sx sy sw sh < <(client_box "$swin")
  read -r ix iy iw ih < <(client_box "$iwin")
  read -r W H <<<"$screen_size"
  local dx=$(( (ix + iw / 2) - (sx + sw / 2) )) dy=$(( (iy + ih / 2) - (sy + sh / 2) ))
  [ "${dx#-}" -le 30 ] && [ "${dy#-}" -le 30 ] && [ "$ix" -ge 0 ] && [ "$iy" -ge 0 ] &&
    [ $((ix + iw)) -le "$W" ] && [ $((iy + ih)) -le "$H" ]
}
# Opened again after the settings window moved, it follows it there.
for place in "40 30" "200 140"; do
  # shellcheck disable=SC2086
  xdotool windowmove "$swin" $place
  moved() { [ "$(client_box "$swin" | cut -d' ' -f1)" -le $((${place%% *} + 20)) ] && [ "$(client_box "$swin" | cut -d' ' -f1)" -ge ${place%% *} ]; }
  wait_until moved || fail "the settings window did not move to $place"
  press "page tab" "Erweitert"
  press "push button" "Übernehmen …"
  wait_until prints import_window || { fail "no import window"; report; }
  iwin=$(import_window)
  wait_until centred || fail "the import window stands at $(client_box "$iwin"), the settings window at $(client_box "$swin")"
  xdotool windowactivate --sync "$iwin" 2>/dev/null || xdotool windowfocus --sync "$iwin"
  wait_until sh -c "[ \"\$(xdotool getwindowfocus)\" = '$iwin' ]" || fail "the import window has no focus"
  xdotool key Escape
  wait_until prints_nothing import_window || fail "Escape left the import window open"
done

# --- The feedback window: a failed send is told whole; the check boxes are seen. ---
second_start --task feedback
form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
wait_until prints form_window || { fail "no feedback window"; report; }
fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
wait_until reads text "Was fällt dir auf, was wünschst du dir?" || fail "no message field"
# The frame of an unchecked box stands out from the window: ink in its 14 × 14 square.
box_seen() {
  local x y w h
  read -r x y w h < <(box_of "check box" "$1") || return 1
  python3 "$tests/x11_grab.py" "$work/screen.png" || return 1
  local lines
  lines=$(python3 "$tests/ink_rows.py" "$work/screen.png" "$x" $((y + h / 2 - 7)) 14 14)
  [ "${lines%% *}" -ge 1 ]
}
for option in "Adresse für weitere Rückmeldungen merken" "Protokoll anhängen (mit Ordner- und Dateinamen)"; do
  wait_until box_seen "$option" || fail "the check box \"$option\" is hardly seen"
done
xdotool type --delay 20 "Hallo"
press "push button" "Senden"
sent_failed="Konnte nicht gesendet werden, der Text bleibt erhalten"
wait_until reads label "$sent_failed" || fail "the failed send is not told"
wait_until wrapped label "$sent_failed" || fail "the failed send is cut beside the buttons: $(ink_of label "$sent_failed")"

kill -TERM "$pid"
wait_for_end
report
