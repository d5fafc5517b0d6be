#!/usr/bin/env bash
# A web address with a user name and password before the host, pasted into the menu while its
# site holds the answer: the password reaches the site, but no other user of the machine reads
# it on the command line of the page fetch's curl in the process list.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip curl
need_pyatspi
own_display link-password-cmdline
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nauto_update = false\n' \
  "$m" >"$config"
start_odd_site
authority="${odd_site#http://}"

start_with_menu
offer_text "http://nutzer:geheim@$authority/halten"
xdotool key --window "$win" ctrl+v
wait_until dialog_shown || { fail "Ctrl+V opened no link dialog"; report; }
wait_until test -s "$work/odd-auth" || { fail "the page fetch never reached the site"; report; }
# "nutzer:geheim" in Basic form: the site gets the credentials.
grep -qx 'Basic bnV0emVyOmdlaGVpbQ==' "$work/odd-auth" || fail "the site got the credentials $(cat "$work/odd-auth")"
fetches() { pgrep -P "$pid" -x curl; }
held=$(fetches)
[ -n "$held" ] || fail "no curl runs while the site holds its answer"
for c in $held; do
  line=$(tr '\0' ' ' <"/proc/$c/cmdline" 2>/dev/null)
  case "$line" in *geheim*) fail "the password stands on curl's command line: $line" ;; esac
done

xdotool key Escape
wait_until dialog_hidden || fail "Escape left the dialog"
kill -TERM "$pid"
wait_for_end
report
