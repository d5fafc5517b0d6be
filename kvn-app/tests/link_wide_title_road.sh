#!/usr/bin/env bash
# A browser's drop of an address whose page title is written in letters of four bytes each
# (mathematical bold, as social sites use them), with the real program: 80 such letters are
# more bytes than a file name may hold, so the link was never saved ("File name too long").
# The dialog proposes the title cut to what a file name holds, Return saves the link under that
# name, and a second link of another address under the same title, kept beside it, fits too.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
. "$tests/link_support.sh"
own_display link-wide-title
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Notiz.txt"
start_link_site
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$m" >"$config"

# 90 bold letters A to Z, over and over; the longest name of them that leaves room for a
# numbered ".url" beside it (" 999.url") within 255 bytes is 61 letters.
title=$(python3 -c 'print("".join(chr(0x1D400 + i % 26) for i in range(90)))')
name=$(python3 -c 'print("".join(chr(0x1D400 + i % 26) for i in range(61)))')
links() { (cd "$m" && ls ./*.url 2>/dev/null); }
drop() {
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 --browser "$1" "$title" >"$work/xdnd.out" 2>&1 ||
    fail "the drop of $1: $(cat "$work/xdnd.out")"
  wait_until dialog_shown || { fail "the drop of $1 opened no link dialog"; report; }
}

start_with_menu
drop "$site/handbuch"
wait_until reads text Name "$name" ||
  fail "the dialog proposes $(read_out | grep -a '^text.Name' | cut -f3 | wc -m) letters, not the title cut to a file name"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until dialog_hidden || fail "the dialog stayed open after Return"
wait_until prints links ||
  fail "Return saved no link: $(grep -a 'Link konnte nicht gespeichert werden' "$log" | tail -n1 | sed 's/.*): //')"
[ "$(links)" = "./$name.url" ] || fail "the link was saved as $(links | head -c 80)"
[ "$(url_of "$m/$name.url" 2>/dev/null)" = "$site/handbuch" ] || fail "the saved link holds $(url_of "$m/$name.url")"

# Another address under the same title: "Beide behalten" adds a word of the address to the name.
wait_menu shown "after saving" || report
drop "$site/artikel"
wait_until reads push\ button "Beide behalten" "" || fail "the dialog offers no Beide behalten"
click_on "push button" "Beide behalten"
wait_until dialog_hidden || fail "the dialog stayed open after Beide behalten"
wait_until test "$(links | wc -l)" -eq 2 ||
  fail "Beide behalten saved no second link: $(grep -a 'Link konnte nicht gespeichert werden' "$log" | tail -n1 | sed 's/.*): //')"
for saved in "$m"/*.url; do
  [ "$(basename "$saved" | wc -c)" -le 256 ] || fail "a name longer than a file name holds: $saved"
done

kill -TERM "$pid"
wait_for_end
report
