#!/usr/bin/env bash
# The program started before the desktop's tray, as an autostart that wins the race against the
# panel: once a watcher with a host comes, the main icon and the other menu's icon register and
# a click on the main icon opens the menu, and the settings window that opens half a minute
# after a start where only a missing tray would lead to the program stays closed; in a second
# run an X11 tray that comes later docks both icons.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/tray_support.sh"
window_manager

mkdir -p "$HOME/Desktop" "$HOME/Musik"
cat >"$config" <<TOML
root = "$HOME/Desktop"
language = "de"
hotkey = ""
other_roots = [{ path = "$HOME/Musik", tray_icon = true }]
TOML

start_program
started=$SECONDS
wait_for_log "$all_stages"
wait_for_log '^Tray-Icon nicht verfügbar: '
start_watcher
if wait_for_items 2; then
  grep -qx 'Tray: Infobereich über org.kde.StatusNotifierWatcher' "$log" || fail "the late tray is not logged"
  main_item=""
  for n in 1 2; do
    [ "$(tray title "$(tray_item "$n")" | sed -n 2p)" = "KVN" ] && main_item=$(tray_item "$n")
  done
  [ -n "$main_item" ] || fail "no main icon among the late items: $(cat "$items")"
  grep -qx 'Menü „Musik“ öffnen' <<<"$(tray menu "$main_item")" || fail "the late main icon's menu: $(tray menu "$main_item")"
  tray activate "$main_item"
  wait_menu shown "after a click on the late tray icon"
fi
settings_shown() { [ -n "$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null)" ]; }
# Past the check half a minute after the start.
while [ $((SECONDS - started)) -lt 35 ] && ! settings_shown; do sleep 0.5; done
settings_shown && fail "the settings window opened although the tray had come"
kill -TERM "$pid"
wait_for_end

stop_watcher
start_program
wait_for_count "$all_stages" 2
wait_for_count '^Tray-Icon nicht verfügbar: ' 2
start_x11_tray
two_docked() { [ "$(wc -l <"$docks")" -ge 2 ]; }
if wait_until two_docked; then
  grep -qx 'Tray: X11-Infobereich über _NET_SYSTEM_TRAY_S0 (XEmbed)' "$log" || fail "the late X11 tray is not logged"
  xdotool mousemove --window "$(sed -n '1s/^dock //p' "$docks")" 8 8 click 1
  wait_menu shown "after a click on the icon in the late X11 tray"
else
  fail "$(wc -l <"$docks") icons docked in the late X11 tray, 2 expected"
fi
kill -TERM "$pid"
wait_for_end

report
