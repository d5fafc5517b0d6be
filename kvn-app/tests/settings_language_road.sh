#!/usr/bin/env bash
# The language chosen on the General page of the open settings window: the window follows at
# once, the shortcuts it shows too (main hot key, mouse button, link shortcut, the shortcut of
# the separate menu chosen on the Folder rules page before), in the new language's key names,
# and back again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
mkdir -p "$HOME/Zwei"
printf 'language = "de"\nmouse_hotkey = "control+middle"\nlink_hotkey = "control+alt+KeyL"\n[[other_roots]]\npath = "%s"\nhotkey = "control+alt+KeyZ"\n' \
  "$HOME/Zwei" >"$config"
start_settings_window
focus_settings

shows() { read_out | grep -qxF -- "$1"; }
buttons() { read_out | awk -F'\t' '$1 == "push button" {print $2}' | tr '\n' '|'; }
click_on "page tab" "Ordner-Regeln"
click_on "list item" "Zwei"
wait_until shows "push button	Tastenkürzel: Strg+Alt+Z	" || fail "the separate menu's shortcut is not shown: $(buttons)"
click_on "page tab" "Allgemein"
# Each language: the drop-down, the name chosen, the General, Interaction and Folder rules tabs
# and the shortcuts' buttons there.
while IFS=';' read -r combo language general interaction rules main mouse link menu; do
  choose_language "$combo" "$language" "$general"
  for button in "$main" "$mouse"; do
    wait_until shows "push button	$button	" || fail "no button \"$button\" in $language: $(buttons)"
  done
  click_on "page tab" "$interaction"
  wait_until shows "push button	$link	" || fail "no button \"$link\" in $language: $(buttons)"
  click_on "page tab" "$rules"
  wait_until shows "push button	$menu	" || fail "no button \"$menu\" in $language: $(buttons)"
  click_on "page tab" "$general"
done <<'LANGUAGES'
Sprache;English;General;Interaction;Folder rules;Open and close menu: Ctrl+Win+M;Open and close menu: Ctrl+Middle button;Shortcut for links: Ctrl+Alt+L;Shortcut: Ctrl+Alt+Z
Language;Deutsch;Allgemein;Bedienen;Ordner-Regeln;Menü öffnen und schließen: Strg+Win+M;Menü öffnen und schließen: Strg+Mitteltaste;Kürzel für Links: Strg+Alt+L;Tastenkürzel: Strg+Alt+Z
LANGUAGES

kill -TERM "$pid"
wait_for_end
report
