#!/usr/bin/env bash
# The start's version-1 offer without version-1 settings anywhere. At a first start (no
# config.toml) the offer is decided: the import window opens with its face for no files, read
# through AT-SPI; it is closed without an answer (the offer stands), and at the next first
# start declined (the question is settled); after either, the tray notice tells where the
# program now lives. A start with config.toml and the offer undecided records that there is
# nothing to offer and opens no window. A settings file in the home's Dropbox folder is offered
# at the next such start.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/v1_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
# A display, a session bus and a tray watcher with a panel of the test's own, as on a desktop.
. "$tests/tray_support.sh"
window_manager --config-file /dev/null
own_accessibility_bus
start_watcher
export LANGUAGE=de

places="$XDG_CONFIG_HOME/korvelin/position.toml"
mkdir -p "$HOME/Dropbox/Apps/Korvelin"

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
notice_gone() { ! reads "label" "Korvelin läuft jetzt im Infobereich"; }
press() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""
}
# The program's viewable windows titled Korvelin of a given width.
shown_of_width() {
  local id
  for id in $(xdotool search --name '^Korvelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xwininfo -id "$id" | grep -q "Width: $1\$" && echo "$id"
  done
}
import_shown() { [ -n "$(shown_of_width 560)" ]; }
shown_windows() {
  local id
  for id in $(xdotool search --name '^Korvelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done | wc -l
}

# A first start: the import window with its face for no files; `answer` closes it (Escape) or
# declines it ("Nein").
first_start() {
  local answer="$1"
  rm -f "$config" "$places" "$log"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
  wait_for_log "$all_stages"
  wait_until import_shown || { fail "no import window at a first start ($answer)"; report; }
  wait_until reads "label" "Hattest du Korvelin v1 (auch portabel)?" ||
    fail "the import window's face for no files does not read out: $(read_out)"
  reads "push button" "Datei wählen …" || fail "no \"Datei wählen …\" in the face for no files: $(read_out)"
  grep -q '^v1-Einstellungen gefunden' "$log" && fail "a file was found: $(grep '^v1-Einstellungen gefunden' "$log")"
  # Saved on the program's save thread: the window may show before the file is written.
  wait_until grep -sqx 'v1_offer = true' "$places" || fail "the offer was not recorded: $(cat "$places" 2>/dev/null)"
  local win
  win=$(shown_of_width 560)
  if [ "$answer" = close ]; then
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    wait_until sh -c "[ \"\$(xdotool getwindowfocus)\" = '$win' ]" || fail "the import window did not get the keyboard"
    xdotool key --window "$win" Escape
    wait_for_log '^v1-Einstellungen: Fenster ohne Antwort geschlossen$'
    grep -qx 'v1_offer = true' "$places" || fail "closing without an answer changed the offer: $(cat "$places")"
  else
    press "push button" "Nein"
    wait_for_log '^v1-Einstellungen nicht übernommen$'
    wait_until grep -qx 'v1_look_done = true' "$places" || fail "declining did not settle the question: $(cat "$places")"
  fi
  wait_until sh -c '! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable' _ "$win" || fail "the import window stays after the $answer"
  # The desktop has a tray host: the new user is told once where the program now lives.
  wait_until reads "label" "Korvelin läuft jetzt im Infobereich" ||
    fail "no tray notice after the import window's $answer: $(read_out | tr '\t\n' ' |')"
  press "push button" "OK"
  wait_until notice_gone || fail "OK left the tray notice"
  second_start --task quit
  wait_for_end
}

first_start close
first_start decline

# The offer undecided and nothing to find: recorded as false, no window. Once the search has
# ended, a second start's request opens the menu; the UI thread takes it after the search's
# step, so an import window would already be built: the menu is then the only window.
rm -f "$places" "$log"
printf 'language = "de"\n' >"$config"
start_program
wait_for_log "$all_stages"
wait_until grep -qx 'v1_offer = false' "$places" || fail "nothing found did not record the offer as false: $(cat "$places" 2>/dev/null)"
wait_until sh -c "! grep -qx v1-search /proc/$pid/task/*/comm 2>/dev/null" || fail "the search did not end"
second_start
wait_menu shown "start with nothing to offer" || report
[ "$(shown_windows)" -eq 1 ] || fail "$(shown_windows) windows with nothing to offer, the menu and an import window"
grep -q '^v1-Fenster' "$log" && fail "the import window was built: $(grep '^v1-Fenster' "$log")"
second_start --task quit
wait_for_end

# A settings file turns up: the undecided offer opens the window with it.
rm -f "$places" "$log"
v1="$HOME/Dropbox/Apps/Korvelin/user.config"
v1_settings_file "$v1" 'PathDirectory=D:\Menü'
start_program
wait_for_log "v1-Einstellungen gefunden: $v1"
wait_until import_shown || fail "no import window once a settings file was there"
wait_until grep -sqx 'v1_offer = true' "$places" || fail "the offer was not recorded: $(cat "$places" 2>/dev/null)"
second_start --task quit
wait_for_end
report
