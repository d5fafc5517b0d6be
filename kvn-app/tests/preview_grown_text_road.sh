#!/usr/bin/env bash
# A previewed text that grows or shrinks while the user reads it further down, with the real
# program: a log written on, a note cut short, in the text view and in the Markdown view. The
# preview shows the new length and stays at the line the user scrolled to, read as a screen
# reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-grown-text
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
seq -f 'Zeile %g' 1 400 >"$m/a-protokoll.log"
seq -f '- Punkt %g' 1 400 >"$m/b-notiz.md"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }

walk() {  # name, word of its lines, then each change as a shell command on the file
  local name="$1" word="$2" top change
  shift 2
  select_row "$name"
  press space
  wait_until previewing "$name" || { fail "no preview of $name"; return; }
  wait_until shows_from "$word" 1 || { fail "the preview of $name does not start at its first line"; return; }
  press Next Next
  scrolled() { local t; t=$(first_shown "$word") && [ "$t" -gt 1 ]; }
  wait_until scrolled || { fail "two pages down did not scroll the preview of $name"; return; }
  top=$(first_shown "$word")
  for change in "$@"; do
    eval "$change"
    wait_until size_shown "$(size_text "$m/$name")" ||
      { fail "$name changed by '$change' was not read again (size $(size_text "$m/$name"))"; continue; }
    holds_for 1 shows_from "$word" "$top" ||
      fail "$name changed by '$change' is shown from line $(first_shown "$word"), not from line $top where the user was"
  done
  press space
  wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Vorschau: " 2>/dev/null)" ]' ||
    fail "Space left the preview of $name open"
}

walk a-protokoll.log Zeile \
  'seq -f "Zeile %g" 401 600 >>"$m/a-protokoll.log"' \
  'seq -f "Zeile %g" 1 300 >"$m/a-protokoll.log"'
walk b-notiz.md Punkt \
  'printf "\nNachtrag\n" >>"$m/b-notiz.md"' \
  'seq -f "- Punkt %g" 1 300 >"$m/b-notiz.md"'

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
