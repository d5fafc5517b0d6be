#!/usr/bin/env bash
# A previewed text emptied and written anew while the user reads it further down, with the real
# program: emptied, it shows its size of 0 B; written again, even within the time it was emptied at, it is
# read again and shown from the line the user was at; cut short above that line and grown back,
# it returns there too. Read as a screen reader does.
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
f="$m/protokoll.log"
seq -f 'Zeile %g' 1 400 >"$f"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
emptied() {
  : >"$f"
  wait_until size_shown '0 B' || { fail "the emptied log was not read again"; return 1; }
}
# Written anew with the time it was emptied at, as a writer within the same tick of a coarse
# clock leaves it: through a link outside the menu, so that the menu hears of it only when it
# lists its folder again for a file made beside it.
ln "$f" "$work/protokoll-verknüpft.log"
rewritten_in_same_time() {
  /usr/bin/python3 -c 'import os, sys
f = sys.argv[1]
t = os.stat(f).st_mtime_ns
with open(f, "w") as out:
    out.write("".join("Zeile %d\n" % i for i in range(1, 401)))
os.utime(f, ns=(t, t))' "$work/protokoll-verknüpft.log"
  : >"$m/daneben.txt"
}
read_again_at_top() {  # what was done
  wait_until size_shown "$(size_text "$f")" || { fail "the log $1 was not read again (size $(size_text "$f"))"; return; }
  holds_for 1 shows_from Zeile "$top" || fail "the log $1 is shown from line $(first_shown Zeile), not from line $top where the user was"
}

select_row protokoll.log
press space
wait_until previewing protokoll.log || { fail "no preview of protokoll.log"; report; }
wait_until shows_from Zeile 1 || fail "the preview does not start at the first line"
press Next Next
scrolled() { local t; t=$(first_shown Zeile) && [ "$t" -gt 40 ]; }
wait_until scrolled || { fail "two pages down did not scroll the preview"; report; }
top=$(first_shown Zeile)

emptied && {
  seq -f 'Zeile %g' 1 400 >"$f"
  read_again_at_top "emptied and written again"
}
emptied && {
  rewritten_in_same_time
  read_again_at_top "emptied and written again within the same time"
}
seq -f 'Zeile %g' 1 30 >"$f"
wait_until size_shown "$(size_text "$f")" || fail "the log cut short was not read again"
seq -f 'Zeile %g' 1 400 >"$f"
read_again_at_top "cut short above the line shown and grown back"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
