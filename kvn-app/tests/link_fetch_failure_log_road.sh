#!/usr/bin/env bash
# Web addresses pasted into the menu whose page cannot be fetched: a redirect back to itself
# and a certificate nobody vouches for. The log says for each which address failed and why,
# instead of nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip curl openssl
need_pyatspi
own_display link-fetch-failure-log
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
# An HTTPS site whose test CA curl is not told to trust.
/usr/bin/python3 "$tests/../../kvn-core/tests/support/https_site.py" "$work/tls" tls.example >"$work/tls.out" 2>/dev/null &
started_pids+=("$!")
wait_until test -s "$work/tls.out" || { fail "the HTTPS site did not start"; report; }
mkdir -p "$work/tls/www"
printf '<html><head><title>Geprüft</title></head></html>' >"$work/tls/www/seite"
tls_site="https://tls.example:$(cut -d' ' -f1 "$work/tls.out")"
export KORVELIN_SITE_HOSTS="$KORVELIN_SITE_HOSTS,tls.example=127.0.0.1"

# Pastes the address into the shown menu and waits for the log line of its failed page fetch,
# which begins with the reason given.
logged_first() { awk -v l="$1" 'index($0, l) == 1 {f = 1} END {exit !f}' "$log"; }
paste_fails() {
  local address="$1" line="Seite nicht abgerufen ($1): $2"
  focus_menu
  offer_text "$address"
  xdotool key --window "$win" ctrl+v
  wait_until dialog_shown || { fail "Ctrl+V of $address opened no link dialog"; report; }
  wait_until logged_first "$line" ||
    fail "no log line: $line; logged: $(grep -F "$address" "$log" | tr '\n' '|')"
  xdotool key Escape
  wait_until dialog_hidden || fail "Escape left the dialog"
  wait_menu shown || second_start
  wait_menu shown || report
}

# Two pastes: from the third on, a Ctrl+V sent to the menu's window (xdotool --window, a
# synthetic event) is lost on its way in; keys typed for real (XTest) reach it every time.
start_with_menu
paste_fails "$odd_site/schleife" "mehr als 5 Weiterleitungen"
paste_fails "$tls_site/seite" "curl: (60) SSL certificate problem: "

kill -TERM "$pid"
wait_for_end
report
