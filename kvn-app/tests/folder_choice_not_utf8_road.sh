#!/usr/bin/env bash
# The main menu's folder changed on the settings window's Folders page ("Ändern …") to a
# folder whose name is not UTF-8, which config.toml cannot hold (the file-chooser portal
# stand-in answers it): the choice is refused and logged, and config.toml keeps the folder the
# menu had, where it used to get a name that names no folder. A folder of a plain name chosen
# next is taken.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display folder-choice-not-utf8
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü" "$HOME/Neu"
odd=$(printf '%s/Ordner\377' "$HOME")
mkdir -p "$odd"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Menü" >"$config"
printf 'v1_offer = false\nv1_look_done = true\n' >"$XDG_CONFIG_HOME/korvelin/position.toml"
# The portal's answer for a path of any bytes.
portal_answers_bytes() {
  /usr/bin/python3 - "$1" >"$portal_state" <<'PY'
import json, os, sys, urllib.parse
path = os.fsencode(sys.argv[1])
print(json.dumps({"response": {"code": 0, "uris": ["file://" + urllib.parse.quote(path)]}}))
PY
}
portal_answers_bytes "$odd"
start_portal_stand_in || report
start_settings_window
focus_settings

click_on "page tab" "Ordner"
click_on "push button" "Ändern …"
wait_for_log '^Pfad nicht übernommen, sein Name ist kein UTF-8: .*Ordner\\xFF$' || fail "the refusal was not logged"
config_setting_is root "$HOME/Menü" || fail "config.toml names another menu folder: $(config_setting root)"
read_out_has "label	~/Menü	" || fail "the page no longer shows the menu folder: $(read_out | grep -a Ordner)"

portal_answers "$HOME/Neu"
click_on "push button" "Ändern …"
wait_until config_setting_is root "$HOME/Neu" || fail "the plain folder was not taken: $(config_setting root)"

kill -TERM "$pid"
wait_for_end
report
