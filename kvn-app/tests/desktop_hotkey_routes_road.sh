#!/usr/bin/env bash
# The hot keys of a program in a Wayland session that runs on the X server of that session
# (the toolkit without its Wayland plugin): they go to the desktop's shortcut service instead
# of being grabbed, to KDE's kglobalaccel under Plasma 5 and to the GlobalShortcuts portal
# elsewhere (stand-ins of both on the road's bus). Through each, with the real program: the
# main menu's key opens the menu with the keyboard on it and closes it, an additional menu's
# key opens that menu, and the link key opens the link dialog for a copied address.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xclip dbus-daemon
own_display desktop-hotkey-routes
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

mocks="$tests/../../kvn-platform/tests/mocks"
mkdir -p "$HOME/Desktop" "$HOME/Zwei"
touch "$HOME/Desktop/Anton.txt" "$HOME/Zwei/Berta.txt"
cat >"$config" <<TOML
root = "$HOME/Desktop"
language = "de"
auto_update = false
close_on_focus_lost = false
link_hotkey = "control+super+KeyL"
[[other_roots]]
path = "$HOME/Zwei"
hotkey = "control+super+KeyZ"
TOML
# No page to fetch: the dialog shows without a title.
export KORVELIN_SITE_HOSTS="links.example=127.0.0.1" WAYLAND_DISPLAY=wayland-kvn-none QT_QPA_PLATFORM=xcb

service_has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$1" \
    2>/dev/null | grep -q 'boolean true'
}
service_gone() { ! service_has_owner "$1"; }
# Runs one route's road: $1 its name in the log, $2 the stand-in's role, $3 its bus name.
walk_route() {
  local route="$1" role="$2" name="$3" calls="$work/$2.calls" stand_in session="" press
  echo '{}' >"$work/$role.json"
  /usr/bin/python3 "$mocks/shortcut_services_mock.py" "$role" --state "$work/$role.json" --record "$calls" &
  stand_in=$!
  started_pids+=("$stand_in")
  wait_until service_has_owner "$name" || { fail "$route: the stand-in did not start"; report; }
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
  wait_for_log "^Hotkey:        control\+super\+KeyM \($route\)$" || report
  wait_for_log "^Hotkeys über .* registriert$" || report
  if [ "$role" = portal ]; then
    session=$(/usr/bin/python3 -c 'import json, sys
for line in open(sys.argv[1]):
    call = json.loads(line)
    if call["call"] == "BindShortcuts":
        print(call["args"][0])
        break' "$calls")
    [ -n "$session" ] || { fail "$route: no shortcuts bound: $(cat "$calls")"; report; }
    press() { dbus-send --session --print-reply --dest="$name" /org/freedesktop/portal/desktop \
      org.korvelin.Test.Shortcuts.Activate "objpath:$session" "string:$1" >/dev/null; }
  else
    press() { dbus-send --session --print-reply --dest="$name" /kglobalaccel \
      org.korvelin.Test.Shortcuts.Press string:korvelin "string:$1" >/dev/null; }
  fi

  press 0
  wait_menu shown "$route: after the main menu's key" || report
  wait_until rows_are "Anton.txt|" || fail "$route: the main menu's key shows $(rows)"
  xdotool type --delay 80 ant
  wait_until read_out_has "$(printf 'text\tSuche: ant\t')" || fail "$route: typing did not reach the menu"
  press 0
  wait_menu hidden "$route: after the main menu's key again" || report
  press 1
  wait_menu shown "$route: after the additional menu's key" || report
  wait_until rows_are "Berta.txt|" || fail "$route: the additional menu's key shows $(rows)"
  press 1
  wait_menu hidden "$route: after the additional menu's key again" || report
  offer_text "https://links.example/artikel"
  press 2
  wait_until dialog_shown || fail "$route: the link key opened no dialog"

  kill -TERM "$pid"
  wait_for_end
  kill -TERM "$stand_in"
  wait "$stand_in" 2>/dev/null
  wait_until service_gone "$name" || fail "$route: the stand-in did not end"
}

KDE_SESSION_VERSION=5 XDG_CURRENT_DESKTOP=KDE walk_route kglobalaccel kglobalaccel org.kde.kglobalaccel
XDG_CURRENT_DESKTOP=GNOME walk_route Portal portal org.freedesktop.portal.Desktop
report
