#!/usr/bin/env bash
# The question before an untrusted launcher starts, as a mouse user meets it under a window
# manager: the window is as tall as its texts and buttons, also when the command line wraps and
# when a later question for dropped files adds a note, so its three answers can be clicked.
# While it asks, the menu it asks about stays open, though the question has the keyboard and
# the menu closes when it loses the focus; after Cancel the menu has the keyboard again.
# "Mark as trusted" makes the launcher executable and starts it; "Start anyway" starts it with
# the dropped files and leaves its permissions alone.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display launcher-question
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m" "$work/quelle"
printf 'eins\n' >"$work/quelle/Brief.txt"
# A folder name long enough that the command line wraps in the question.
mkdir -p "$work/ein-recht-langer-ordner-fuer-das-programm"
stub="$work/ein-recht-langer-ordner-fuer-das-programm/stub-program"
printf '#!/bin/sh\nout="$1"; shift\n{ echo "$#"; for a in "$@"; do printf "%%s\\n" "$a"; done; } >"$out.tmp" && mv "$out.tmp" "$out"\n' >"$stub"
chmod +x "$stub"
launcher() {  # file, name, output
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %s %%F\n' "$2" "$stub" "$3" >"$m/$1"
  chmod 644 "$m/$1"
}
launcher Fremd.desktop Fremd "$work/args-fremd"
launcher Zweit.desktop Zweit "$work/args-zweit"
# The menu closes when it loses the focus (the default), not after a delay.
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\n' "$m" >"$config"

press() { xdotool key --window "$win" --delay 80 "$@"; }
question_window() { xdotool search --onlyvisible --name '^Unbekannter Programmstarter$' 2>/dev/null | head -n1; }
question_shown() { [ -n "$(question_window)" ]; }
question_gone() { [ -z "$(question_window)" ]; }
# Whether the button's box lies inside the question's window.
button_inside() {
  local wx wy ww wh bx by bw bh
  read -r wx wy ww wh < <(window_box "$(question_window)")
  read -r bx by bw bh < <(box 'push button' "$1")
  [ -n "${wh:-}" ] && [ -n "${bh:-}" ] && [ "$by" -ge "$wy" ] && [ $((by + bh)) -le $((wy + wh)) ] &&
    [ "$bx" -ge "$wx" ] && [ $((bx + bw)) -le $((wx + ww)) ]
}
answers=('Abbrechen' 'Als vertrauenswürdig markieren' 'Trotzdem starten')
answers_inside() {
  local answer
  for answer in "${answers[@]}"; do button_inside "$answer" || return 1; done
}
question_fits() {
  local answer
  wait_until answers_inside && return 0
  for answer in "${answers[@]}"; do
    button_inside "$answer" ||
      fail "$1: the button \"$answer\" ($(box 'push button' "$answer")) lies outside the question's window ($(window_box "$(question_window)"))"
  done
}
click_button() {
  local bx by bw bh
  read -r bx by bw bh < <(box 'push button' "$1")
  xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
}

start_with_menu
# Fremd, Zweit: opening Fremd asks.
press Home
wait_until row_selected Fremd || fail "Home did not select Fremd"
press Return
wait_until question_shown || { fail "opening the untrusted launcher asked nothing"; report; }
question_fits "opened from the menu"
[ "$failures" -eq 0 ] || report
stays || { fail "the menu closed when the question took the keyboard"; report; }
click_button 'Abbrechen'
wait_until question_gone || fail "Cancel left the question open"
wait_until menu_has_keys || fail "after Cancel the menu has not the keyboard"
[ ! -e "$work/args-fremd" ] || fail "Cancel started the launcher"
need_menu "after Cancel"
read -r rx ry rw rh < <(box 'list item' 'Fremd')
xdotool mousemove $((rx + rw / 2)) $((ry + rh / 2)) click --repeat 2 --delay 80 1
wait_until question_shown || { fail "a double click on the launcher after Cancel asked nothing"; report; }
click_button 'Als vertrauenswürdig markieren'
wait_until test -f "$work/args-fremd" || fail "\"mark as trusted\" did not start the launcher"
[ -x "$m/Fremd.desktop" ] || fail "\"mark as trusted\" left the launcher not executable: $(stat -c %A "$m/Fremd.desktop")"
wait_until question_gone || fail "the question stayed after the answer"

# Files dropped on the other one: the same window asks again, with the note on the files.
wait_menu shown
read -r rx ry rw rh < <(box 'list item' 'Zweit')
read -r wx wy ww wh < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/Brief.txt" \
  >"$work/xdnd.out" 2>&1 || fail "the drop on Zweit was not finished: $(cat "$work/xdnd.out")"
wait_until question_shown || { fail "the drop on the untrusted launcher asked nothing"; report; }
names_files() { read_out | grep -qF 'daraufgezogenen Dateien'; }
wait_until names_files ||
  fail "the question names no dropped files"
question_fits "asked for dropped files"
[ "$failures" -eq 0 ] || report
need_menu "asking for dropped files"
click_button 'Trotzdem starten'
wait_until test -f "$work/args-zweit" || fail "\"start anyway\" did not start the launcher"
[ "$(cat "$work/args-zweit" 2>/dev/null)" = "$(printf '1\n%s' "$work/quelle/Brief.txt")" ] ||
  fail "the launcher got: $(tr '\n' '|' <"$work/args-zweit" 2>/dev/null)"
[ ! -x "$m/Zweit.desktop" ] || fail "\"start anyway\" marked the launcher trusted"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
