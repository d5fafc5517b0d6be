#!/usr/bin/env bash
# The Advanced page's "Bearbeiten …" (the settings file) and the log's "Öffnen …" hand their
# file to the desktop's opener; where no opener can be started (a desktop without xdg-open)
# the failure is logged instead of dropped, as for the About page's links.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
own_display settings-open-failed
window_manager
own_session_bus
own_accessibility_bus

# The program's PATH: an opener that records what it is handed, and nothing else of the system.
mkdir -p "$work/bin" "$work/opened"
cat >"$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$1" >"$work/opened/.part.\$\$"
/bin/mv "$work/opened/.part.\$\$" "$work/opened/file-\$\$"
SH
chmod +x "$work/bin/xdg-open"
mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nappearance = "light"\n' "$HOME/Menü" >"$config"

press() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""
}
reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
opened() { cat "$work/opened"/file-* 2>/dev/null | grep -qxF "$1"; }
failed_lines() { grep -c '^Öffnen fehlgeschlagen' "$log"; }

PATH="$work/bin" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
wait_until reads "page tab" "Erweitert" || { fail "the settings window is not read out"; report; }
press "page tab" "Erweitert"
wait_until reads "push button" "Bearbeiten …" || fail "the Advanced page is not read out"

press "push button" "Bearbeiten …"
wait_until opened "$config" || fail "Bearbeiten … handed over: $(cat "$work/opened"/file-* 2>/dev/null)"
press "push button" "Öffnen …"
wait_until opened "$log" || fail "the log's Öffnen … handed over: $(cat "$work/opened"/file-* 2>/dev/null)"

# The opener gone: both failures are logged.
rm "$work/bin/xdg-open"
press "push button" "Bearbeiten …"
wait_for_log "^Öffnen fehlgeschlagen \\($config\\): "
press "push button" "Öffnen …"
wait_for_log "^Öffnen fehlgeschlagen \\($log\\): "

kill -TERM "$pid"
wait_for_end
report
