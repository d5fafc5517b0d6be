#!/usr/bin/env bash
# A previewed log and note emptied and written anew while the user reads further down, with
# the real program: emptied, each shows its size of 0 B; written again, even within the time it
# was emptied at, it is read again and shown from the line the user was at; cut short above that
# line and grown back, it returns there too. Read as a screen reader does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-emptied-text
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

walk() {  # name, the form of its lines for seq, the word of its lines
  local name="$1" form="$2" word="$3" f="$m/$1" top
  emptied() {
    : >"$f"
    wait_until size_shown '0 B' || { fail "$name emptied was not read again"; return 1; }
  }
  # Written anew with the time it was emptied at, as a writer within the same tick of a coarse
  # clock leaves it: through a link outside the menu, so that the menu hears of it only when it
  # lists its folder again for a file made beside it.
  rewritten_in_same_time() {
    seq -f "$form" 1 400 >"$work/neu"
    ln -f "$f" "$work/verknüpft"
    /usr/bin/python3 -c 'import os, shutil, sys
f = sys.argv[1]
t = os.stat(f).st_mtime_ns
shutil.copyfile(sys.argv[2], f)
os.utime(f, ns=(t, t))' "$work/verknüpft" "$work/neu"
    : >"$m/daneben-$name.txt"
  }
  read_again_at_top() {  # what was done
    wait_until size_shown "$(size_text "$f")" || { fail "$name $1 was not read again (size $(size_text "$f"))"; return; }
    holds_for 1 shows_from "$word" "$top" ||
      fail "$name $1 is shown from line $(first_shown "$word"), not from line $top where the user was"
  }

  select_row "$name"
  press space
  wait_until previewing "$name" || { fail "no preview of $name"; return; }
  wait_until shows_from "$word" 1 || fail "the preview of $name does not start at its first line"
  press Next Next
  scrolled() { local t; t=$(first_shown "$word") && [ "$t" -gt 40 ]; }
  # Pressed while a slow machine still lays out the rows, the keys may find no page to go to:
  # pressed again, as a user does.
  scrolled_on() { scrolled || { press Next; scrolled; }; }
  wait_seconds=5 wait_until scrolled || wait_until scrolled_on ||
    { fail "two pages down did not scroll the preview of $name"; return; }
  top=$(first_shown "$word")

  emptied && {
    seq -f "$form" 1 400 >"$f"
    read_again_at_top "emptied and written again"
  }
  emptied && {
    rewritten_in_same_time
    read_again_at_top "emptied and written again within the same time"
  }
  seq -f "$form" 1 30 >"$f"
  wait_until size_shown "$(size_text "$f")" || fail "$name cut short was not read again"
  seq -f "$form" 1 400 >"$f"
  read_again_at_top "cut short above the line shown and grown back"
  press space
  wait_until sh -c '[ -z "$(xdotool search --onlyvisible --name "^Vorschau: " 2>/dev/null)" ]' ||
    fail "Space left the preview of $name open"
}

walk a-protokoll.log 'Zeile %g' Zeile
walk b-notiz.md '- Punkt %g' Punkt

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
