#!/usr/bin/env bash
# A browser's drop of an address whose title holds bidirectional controls, with the real
# program: the link dialog proposes the title without them and the link is saved under that
# name, so that "Rechnung" followed by a right-to-left override and "fdp" cannot pass for a
# name ending in "pdf".
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
. "$tests/link_support.sh"
own_display link-title-controls
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Notiz.txt"
start_link_site
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$m" >"$config"

start_with_menu
title=$(printf 'Rechnung\u202efdp \u2067\u05d0\u05d1\u2069\u200f')
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 --type=text/x-moz-url "$site/handbuch" "$title" \
  >"$work/xdnd.out" 2>&1 || fail "the drop of $site/handbuch: $(cat "$work/xdnd.out")"
wait_until dialog_shown || { fail "the dropped address opened no link dialog"; report; }
name=$(printf 'Rechnungfdp \u05d0\u05d1')
wait_until reads text Name "$name" ||
  fail "the dialog does not propose the title without its controls: $(read_out | grep -i name | od -c | head -n 5)"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press Return
wait_until dialog_hidden || fail "the dialog stayed open after Return"
wait_until prints ls "$m"/*.url || fail "Return saved no link into the menu folder"
saved=$(cd "$m" && ls ./*.url 2>/dev/null)
[ "$saved" = "./$name.url" ] || fail "the link was saved as $(printf '%s' "$saved" | od -c | head -n 3)"

kill -TERM "$pid"
wait_for_end
report
